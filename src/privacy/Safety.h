#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The rules that judge the AI's shell commands and AppleScript before
// anything runs, and the sandbox an allowed shell command runs in. The
// rules are pure text tests (the first fence); the sandbox is the real one:
// a command that slips past the words still cannot change the user's files.
namespace Safety {

struct ShellCommand {
    QString path;      // the program to start
    QStringList args;  // its arguments, never joined into a shell string
};

const QStringList& commandWords();
const QStringList& noClobberCommands();
const QStringList& deletingInterfaces();
const QStringList& harmlessRedirections();
const QStringList& appleScriptPhrases();

// The refusal reason for a shell command line, or nothing when allowed.
std::optional<QString> blockedShell(const QString& command);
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

// The sandbox program and its arguments that run `command` with the root
// file system and the home read-only and only the scratch places writable
// (its own /tmp and /var/tmp, the user's cache folder when that is a real
// folder inside the home); protected folders, keys, the session bus and the
// display are hidden, and it has no network. Nothing when the sandbox is
// not available: then the command must not run at all. `protectedFolders`
// are the shield's.
std::optional<ShellCommand> sandboxedShell(const QString& command, const QStringList& protectedFolders);

} // namespace Safety
