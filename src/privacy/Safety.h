#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The rules that judge the AI's shell commands and AppleScript before
// anything runs, and the sandbox an allowed shell command runs in. The
// rules are pure text tests (the first fence); the sandbox is the real one:
// a command that slips past the words still cannot change the user's files.
namespace Safety {

// What one sandboxed command may use: processes and threads at once,
// memory kept by all of them together, CPU time of all of them together.
// The sandbox sets them as limits of the kernel (per process where no
// systemd scope bounds them all); the runner watches the totals and stops
// the command at a bound.
struct Bounds {
    int tasks = 256;
    qint64 memory = qint64(1) << 30;
    int cpuSeconds = 60;
};

struct ShellCommand {
    QString path;      // the program to start
    QStringList args;  // its arguments, never joined into a shell string
    Bounds bounds;
    // Folders hidden because the look for secrets did not reach them.
    QStringList unchecked;
};

const QStringList& commandWords();
const QStringList& noClobberCommands();
const QStringList& deletingInterfaces();
const QStringList& harmlessRedirections();
const QStringList& appleScriptPhrases();

// The refusal reason for a shell command line, or nothing when allowed.
// The rules read the line as written and as the shell reads it: quotes,
// backslashes, $'…', substitutions, nested shells (sh -c, eval, a
// here-document into a shell), wrappers (env, command, xargs, nice, …) and
// a program's folder do not hide a program from them; a program or a
// nested script known only when the line runs is refused.
std::optional<QString> blockedShell(const QString& command);
// Whether the line runs sudo or another way to the administrator's rights,
// read the same way.
bool asksForRoot(const QString& command);
// The dangerous phrase an AppleScript holds, or nothing.
std::optional<QString> blockedAppleScript(const QString& script);

// The rule text the AI receives after a refusal.
QString blockedReply();

// The sandbox program (bwrap) when it is installed, else empty.
QString sandboxTool();
// True when the sandbox program exists and a probe run of it works (user
// namespaces may be switched off). Probed once per process.
bool sandboxAvailable();

// The shell a sandboxed command runs in: zsh where it is installed, else bash.
QString sandboxShell();

// The size of the sandbox's own /tmp and of its /var/tmp: memory, emptied
// when the command ends.
inline constexpr qint64 kTmpBytes = 256 * 1024 * 1024;
// The size of the command's own cache folder, in memory as well.
inline constexpr qint64 kCacheBytes = 256 * 1024 * 1024;

// The sandbox program and its arguments that run `command` with the root
// file system and the home read-only and only scratch places writable, each
// empty, in memory, bounded and gone with the command: its own /tmp, its
// own /var/tmp, and its own cache (over the user's cache folder when that
// is a real folder inside the home; XDG_CACHE_HOME names it). Hidden:
// protected folders, the secret places (SecretPlaces, looked for in the
// whole home and in what links lead to, as written and as resolved), the
// system's /run and every Unix socket a program listens on, the session bus
// and the display. It has no network, and it is held to `bounds`. Nothing
// when the sandbox is not available: then the command must not run at all.
// `protectedFolders` are the shield's.
std::optional<ShellCommand> sandboxedShell(const QString& command, const QStringList& protectedFolders,
                                           const Bounds& bounds = {});

} // namespace Safety
