#include "Safety.h"

#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/UserScope.h"
#include "privacy/SecretPlaces.h"
#include "privacy/ShellSyntax.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QUrl>

#include <mutex>

#include <unistd.h>

namespace {

// A program's name stands after a space or an operator, and also after
// '=', a quote or '!': where other programs' own scripts name the programs
// they run (tar's --checkpoint-action=exec=rm, awk's system("rm …"), a
// git alias's '!rm …').
const QString kLeftEdge = QStringLiteral(R"((^|[\s;&|(`$/='"!]))");
const QString kRightEdge = QStringLiteral(R"(($|[\s;&|)`'"]))");

bool found(const QString& pattern, const QString& text)
{
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption));
    return it->isValid() && it->match(text).hasMatch();
}

bool standsAsCommand(const QString& word, const QString& text)
{
    return found(kLeftEdge + QRegularExpression::escape(word) + kRightEdge, text);
}

bool isExecutable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool isDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// Past this many secret files in one folder, the folder is hidden whole.
constexpr int kSecretFilesPerFolder = 32;
// The kernel's CPU limit per process stands a little past the runner's
// bound for all: the runner's stop is the one that says so.
constexpr int kCpuGraceSeconds = 5;
// Tasks of the sandbox itself, past the command's bound, in a scope.
constexpr int kScopeTasks = 8;

bool within(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

} // namespace

namespace Safety {

const QStringList& commandWords()
{
    static const QStringList list = {
        "rm",      "rmdir",  "unlink", "shred",  "srm",      "dd",       "mkfs",    "diskutil",
        "truncate", "trash", "killall", "pkill", "kill",     "launchctl", "tmutil", "chflags",
        "chmod",   "chown",  "xattr",  "rsync",  "ditto",    "osascript", "csrutil", "nvram",
        "pmset",   "defaults", "crontab", "shutdown", "reboot", "halt",
        // power, sessions and the system's services, over the buses or not
        "poweroff", "telinit", "kexec", "rtcwake", "pm-suspend", "pm-hibernate", "pm-suspend-hybrid",
        "systemd-run", "systemd-inhibit", "dbus-send", "gdbus", "qdbus", "qdbus6", "qdbus-qt5", "qdbus-qt6"};
    return list;
}

const QStringList& noClobberCommands()
{
    static const QStringList list = {"mv", "cp"};
    return list;
}

const QStringList& deletingInterfaces()
{
    static const QStringList list = {
        "os.remove", "os.unlink",  "rmtree",     ".unlink(",  "os.rmdir",    "removedirs",
        "remove-item", "fs.rm",    "fs.unlink",  "rimraf",    "deletefile",  "removeitem",
        "os.rename", "os.replace", "shutil.move", "file.delete", "send2trash"};
    return list;
}

const QStringList& harmlessRedirections()
{
    static const QStringList list = {">>", "2>&1", ">&2", "1>&2", "&>/dev/null", "2>/dev/null",
                                     ">/dev/null", "> /dev/null", "2> /dev/null", "&> /dev/null"};
    return list;
}

const QStringList& appleScriptPhrases()
{
    static const QStringList list = {
        "delete",  "empty trash", "empty the trash", "do shell script", "replacing", "erase",
        "administrator", "saving no", "move ", "duplicate", "set name of", "eject",
        "shut down", "restart", "log out", QStringLiteral("\u00AB"), "<<event", "coredelo",
        "trash",   "remove",      "rm -",            "run script"};
    return list;
}

namespace {

// The rules that read a command's words as a whole, on the line as
// written and on each command as the shell reads it.
std::optional<QString> argumentRules(const QString& c)
{
    if (found(R"(\bfind\b.*\s-(delete|exec|execdir|ok|okdir)\b)", c))
        return QStringLiteral("find -delete/-exec");
    if (found(R"(\bfind\b.*\s-(fprint|fprint0|fprintf|fls)\b)", c))
        return QStringLiteral("find -fprint");
    if (found(R"(\bgit\s+(clean|reset|checkout|restore|stash\s+(drop|clear)|rm|push\s+.*(-f|--force)))", c))
        return QStringLiteral("git");
    if (found(R"(\bsed\b[^|;&]*\s-i)", c) || found(R"(\bperl\b[^|;&]*\s-[a-z]*i)", c))
        return QStringLiteral("yerinde düzenleme (-i)");
    if (found(R"(\btee\b)", c) && !found(R"(\btee\s+-a\b)", c))
        return QStringLiteral("tee");
    if (found(R"(\|\s*(sh|bash|zsh|python3?|perl|ruby|node)\b)", c))
        return QStringLiteral("internetten gelen betiği çalıştırma");
    for (const QString& call : deletingInterfaces()) {
        if (c.contains(call))
            return call;
    }
    return std::nullopt;
}

// The rules on a text as written: the line, or a script a shell in it runs.
std::optional<QString> textRules(const QString& text)
{
    const QString c = text.toLower();
    for (const QString& word : commandWords()) {
        if (standsAsCommand(word, c))
            return word;
    }
    if (found(kLeftEdge + "newfs_", c))
        return QStringLiteral("newfs");
    for (const QString& word : noClobberCommands()) {
        const QString escaped = QRegularExpression::escape(word);
        if (standsAsCommand(word, c) && !found(kLeftEdge + escaped + R"(\s+(-[a-z]*n[a-z]*\s+))", c))
            return word + " (-n olmadan)";
    }
    if (const std::optional<QString> reason = argumentRules(c))
        return reason;
    QString rest = c;
    for (const QString& harmless : harmlessRedirections())
        rest.replace(harmless, QStringLiteral(" "));
    if (rest.contains('>'))
        return QStringLiteral("> (dosyanın üstüne yazma)");
    return std::nullopt;
}

const QString kHiddenProgram = QStringLiteral("çalışırken belirlenen komut adı");
const QString kHiddenScript = QStringLiteral("çalışırken belirlenen betik");
const QString kUnreadable = QStringLiteral("kapanmamış tırnak ya da alt komut");
constexpr int kNestedShells = 8;

const QStringList& shells()
{
    static const QStringList list{"sh",   "bash", "zsh",  "dash", "ksh", "mksh", "pdksh", "yash",
                                  "posh", "rbash", "fish", "csh", "tcsh", "ash"};
    return list;
}

// Programs that read a script from their input.
const QStringList& interpreters()
{
    static const QStringList list =
        shells() + QStringList{"python", "python3", "perl", "ruby", "node", "php", "lua", "source", "."};
    return list;
}

const QStringList& rootPrograms()
{
    static const QStringList list{"sudo", "doas", "su", "pkexec", "run0", "sudoedit"};
    return list;
}

// Programs that run the program their arguments name, or a script one of
// their options carries.
struct Wrapper {
    const char* name;
    const char* valued;     // short options that take a value
    const char* longValued; // long ones (without "--", space-separated)
    char script;            // the short option whose value is a shell script
    const char* scriptLong; // and the long one
    int operands;           // operands before the program
    bool optionsAfter;      // options may follow the operands
};

const Wrapper* wrapper(const QString& program)
{
    static const Wrapper list[] = {
        {"env", "uCS", "unset chdir split-string argv0", 'S', "split-string", 0, false},
        {"command", "", "", 0, "", 0, false},
        {"builtin", "", "", 0, "", 0, false},
        {"exec", "a", "", 0, "", 0, false},
        {"nice", "n", "adjustment", 0, "", 0, false},
        {"nohup", "", "", 0, "", 0, false},
        {"time", "fo", "format output", 0, "", 0, false},
        {"timeout", "ks", "kill-after signal", 0, "", 1, false},
        {"stdbuf", "ioe", "input output error", 0, "", 0, false},
        {"setsid", "", "", 0, "", 0, false},
        {"ionice", "cnp", "class classdata pid", 0, "", 0, false},
        {"chrt", "", "", 0, "", 1, false},
        {"taskset", "", "", 0, "", 1, false},
        {"xargs", "adEILnPs", "arg-file delimiter eof replace max-lines max-args max-procs max-chars process-slot-var",
         0, "", 0, false},
        {"flock", "wEnc", "wait timeout conflict-exit-code command", 'c', "command", 1, true},
        {"sg", "c", "", 'c', "", 1, true},
        {"script", "cIOBT", "command log-in log-out log-io log-timing", 'c', "command", 0, false},
        {"strace", "oepsuabIOSXP", "output", 0, "", 0, false},
        {"ltrace", "oepsuna", "output", 0, "", 0, false},
        {"unbuffer", "", "", 0, "", 0, false},
        {"screen", "SctehpT", "", 0, "", 0, false},
        {"noglob", "", "", 0, "", 0, false},
        {"nocorrect", "", "", 0, "", 0, false},
        {"-", "", "", 0, "", 0, false},
        {"repeat", "", "", 0, "", 1, false},
        {"chroot", "", "", 0, "", 1, false},
        {"unshare", "", "", 0, "", 0, false},
        {"setpriv", "", "", 0, "", 0, false},
        {"catchsegv", "", "", 0, "", 0, false},
        {"fakeroot", "", "", 0, "", 0, false},
        {"busybox", "", "", 0, "", 0, false},
        {"sudo", "uUgpChrDT", "user group prompt close-from host role type other-user chdir chroot", 0, "", 0, false},
        {"doas", "uC", "", 0, "", 0, false},
        {"pkexec", "", "user", 0, "", 0, false},
        {"run0", "", "user group", 0, "", 0, false},
    };
    for (const Wrapper& w : list) {
        if (program == QLatin1String(w.name))
            return &w;
    }
    return nullptr;
}

// The program a command word names: without its folder, and without zsh's
// '=' that asks for its path.
QString programName(QString word)
{
    if (word.startsWith('='))
        word = word.mid(1);
    return word.mid(word.lastIndexOf('/') + 1).toLower();
}

// watch runs its arguments as a script; trap its first.
constexpr Wrapper kWatch = {"watch", "nd", "interval differences", 0, "", 0, false};
constexpr Wrapper kTrap = {"trap", "", "", 0, "", 0, false};

using Words = QList<ShellSyntax::Word>;

// A word known only when the line runs that could stand for an option.
bool unknownOption(const ShellSyntax::Word& word)
{
    return word.computed && (word.text.startsWith('$') || word.text.startsWith('`') || word.text.startsWith('-'));
}

// Variables whose value programs run as a command or load as code: set on
// the line, they carry a program the rules cannot read.
bool commandVariable(const QString& name)
{
    static const QStringList names{
        "PAGER", "GIT_PAGER", "MANPAGER", "SYSTEMD_PAGER", "EDITOR", "VISUAL", "GIT_EDITOR", "SUDO_EDITOR",
        "FCEDIT", "GIT_SSH", "GIT_SSH_COMMAND", "GIT_EXTERNAL_DIFF", "GIT_ASKPASS", "SSH_ASKPASS",
        "GIT_PROXY_COMMAND", "GIT_EXEC_PATH", "GIT_TEMPLATE_DIR", "GIT_DIR", "GIT_CONFIG", "GIT_CONFIG_GLOBAL",
        "GIT_CONFIG_SYSTEM", "GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT", "LESSOPEN", "LESSCLOSE", "LESSKEYIN",
        "BROWSER", "BASH_ENV", "ENV", "ZDOTDIR", "PROMPT_COMMAND", "PS4", "SHELL", "LD_PRELOAD", "LD_AUDIT",
        "LD_LIBRARY_PATH", "PERL5OPT", "PERL5DB", "RUBYOPT", "NODE_OPTIONS", "PYTHONSTARTUP", "PYTHONBREAKPOINT",
        "TAR_OPTIONS", "RSYNC_RSH", "CVS_RSH", "MAKEFLAGS", "MAKEFILES", "AWKPATH", "IFS", "PATH"};
    return names.contains(name) || name.startsWith(QLatin1String("GIT_CONFIG_KEY_"))
           || name.startsWith(QLatin1String("GIT_CONFIG_VALUE_"));
}

bool isPython(const QString& program)
{
    static const QRegularExpression python(QStringLiteral("^(python|pypy)[0-9.]*m?$"));
    return python.match(program).hasMatch();
}

bool isAwk(const QString& program)
{
    static const QStringList list{"awk", "gawk", "mawk", "nawk", "original-awk", "busybox-awk"};
    return list.contains(program);
}

bool isVi(const QString& program)
{
    static const QStringList list{"vi", "vim", "nvim", "view", "vimdiff", "rvim", "rview", "gvim", "evim",
                                  "ex", "nvi", "vim.basic", "vim.tiny", "vim.nox", "vim.gtk3", "elvis", "vile"};
    return list.contains(program);
}

// The short options of an interpreter whose value is its code, those that
// take a value (the rest of their word, or the next word when alone), those
// whose value is only ever the rest of their word, and those followed by
// digits only.
struct Inline {
    const char* program;
    const char* code;
    const char* valued;
    const char* attached;
    const char* digits;
    const char* longCode; // long options whose value is code (without "--"), space-separated
};

const Inline* inlineCode(const QString& program)
{
    static const Inline python{"python", "c", "WXQm", "", "", "command"};
    static const Inline list[] = {
        {"perl", "eE", "I", "mMxdDi", "0lC", ""},
        {"ruby", "e", "IrCE", "FKx", "0TW", ""},
        {"node", "ep", "r", "", "", "eval print"},
        {"nodejs", "ep", "r", "", "", "eval print"},
        {"bun", "ep", "r", "", "", "eval print"},
        {"deno", "", "", "", "", "eval"},
        {"php", "rRBE", "cdFfz", "", "", ""},
        {"lua", "e", "l", "", "", ""},
        {"luajit", "e", "lbj", "", "", ""},
        {"lua5.1", "e", "l", "", "", ""},
        {"lua5.2", "e", "l", "", "", ""},
        {"lua5.3", "e", "l", "", "", ""},
        {"lua5.4", "e", "l", "", "", ""},
        {"rscript", "e", "", "", "", ""},
        {"r", "e", "fdg", "", "", ""},
        {"julia", "eE", "JLCp", "", "O", "eval print"},
        {"guile", "c", "Ll", "", "", ""},
        {"tclsh", "", "", "", "", ""},
        {"wish", "", "", "", "", ""},
        {"pwsh", "cCeE", "", "", "", "command encodedcommand"},
        {"powershell", "cCeE", "", "", "", "command encodedcommand"},
        {"expect", "c", "fD", "", "", ""},
        {"osascript", "e", "", "", "", ""},
        {"jshell", "", "", "", "", ""},
        {"emacs", "", "lfLT", "", "", "eval execute funcall load script"},
        {"sqlite3", "", "", "", "", "cmd init"},
        {"gdb", "", "x", "", "", "ex eval-command command init-eval-command"},
    };
    if (isPython(program))
        return &python;
    for (const Inline& entry : list) {
        if (program == QLatin1String(entry.program))
            return &entry;
    }
    return nullptr;
}

// An interpreter given code on its line or its input: what the rules
// cannot read is refused, not asked about.
std::optional<QString> inlineRule(const QString& program, const Words& words, qsizetype k,
                                  const ShellSyntax::Command& command)
{
    const Inline* entry = inlineCode(program);
    if (!entry)
        return std::nullopt;
    const QString code = QString::fromLatin1(entry->code);
    const QString valued = QString::fromLatin1(entry->valued);
    const QString attached = QString::fromLatin1(entry->attached);
    const QString digits = QString::fromLatin1(entry->digits);
    const QStringList longCode = QString::fromLatin1(entry->longCode).split(' ', Qt::SkipEmptyParts);
    const QString reason = program + QStringLiteral(" (satır içi kod)");
    qsizetype j = k + 1;
    // deno eval CODE
    if (program == QLatin1String("deno") && j < words.size() && words[j].text == QLatin1String("eval"))
        return reason;
    bool script = false;
    while (j < words.size()) {
        const QString& w = words[j].text;
        if (unknownOption(words[j]))
            return reason;
        if (w == QLatin1String("-") || w == QLatin1String("/dev/stdin"))
            return reason;
        if (w == QLatin1String("--") || !w.startsWith('-') || w.size() < 2) {
            script = w != QLatin1String("--");
            break;
        }
        ++j;
        if (w.startsWith(QLatin1String("--"))) {
            const QString name = w.mid(2).section('=', 0, 0).toLower();
            if (longCode.contains(name))
                return reason;
            continue;
        }
        // One-dash long options of some (-Command, -eval): their name is the word.
        if (longCode.contains(w.mid(1).toLower()))
            return reason;
        for (qsizetype c = 1; c < w.size(); ++c) {
            if (code.contains(w[c]))
                return reason;
            if (valued.contains(w[c])) {
                if (c + 1 == w.size())
                    ++j;
                break;
            }
            if (attached.contains(w[c]))
                break;
            if (digits.contains(w[c])) {
                while (c + 1 < w.size() && w[c + 1].isDigit())
                    ++c;
            }
        }
    }
    // Without a script named, the code comes from the input.
    if (!script && (command.piped || command.input || command.inputFile))
        return reason;
    // sqlite3's dot-commands run programs (.shell, .system) and write files.
    if (program == QLatin1String("sqlite3")) {
        for (qsizetype i = j; i < words.size(); ++i) {
            if (words[i].text.trimmed().startsWith('.') || words[i].computed)
                return reason;
        }
        if (command.piped || command.input || command.inputFile)
            return reason;
    }
    return std::nullopt;
}

// tar's options that run a program of their own.
std::optional<QString> tarRule(const Words& words, qsizetype k)
{
    static const QStringList runners{"checkpoint-action", "to-command", "use-compress-program", "info-script",
                                     "new-volume-script", "rsh-command", "rmt-command", "index-file"};
    const QString reason = QStringLiteral("tar (program çalıştıran seçenek)");
    for (qsizetype j = k + 1; j < words.size(); ++j) {
        const QString& w = words[j].text;
        if (unknownOption(words[j]))
            return reason;
        if (w == QLatin1String("--"))
            break;
        if (w.startsWith(QLatin1String("--"))) {
            const QString name = w.mid(2).section('=', 0, 0);
            if (name == QLatin1String("checkpoint")) // progress marks only
                continue;
            // getopt takes any unambiguous start of a long option's name.
            for (const QString& runner : runners) {
                if (name.size() >= 3 && runner.startsWith(name))
                    return reason;
            }
            continue;
        }
        // Short options, and the first word's old style without a dash.
        if (w.startsWith('-') || j == k + 1) {
            for (qsizetype c = w.startsWith('-') ? 1 : 0; c < w.size(); ++c) {
                if (w[c] == 'I' || w[c] == 'F')
                    return reason;
                if (QStringLiteral("fCTXgKLNVbH").contains(w[c]))
                    break;
            }
        }
    }
    return std::nullopt;
}

// An awk program that runs programs or writes files: system(), pipes to and
// from commands, print's redirections, loaded extensions.
std::optional<QString> awkRule(const QString& program, const Words& words, qsizetype k,
                               const ShellSyntax::Command& command)
{
    const QString reason = program + QStringLiteral(" (program çalıştıran betik)");
    QStringList texts;
    bool fromFile = false;
    qsizetype j = k + 1;
    while (j < words.size()) {
        const QString& w = words[j].text;
        if (unknownOption(words[j]))
            return reason;
        if (w == QLatin1String("--")) {
            ++j;
            break;
        }
        if (!w.startsWith('-') || w.size() < 2)
            break;
        ++j;
        if (w == QLatin1String("-f") || w == QLatin1String("-E") || w.startsWith(QLatin1String("--file"))
            || w.startsWith(QLatin1String("--exec"))) {
            fromFile = true;
            const QString file = w.contains('=') ? w.section('=', 1) : (j < words.size() ? words[j].text : QString());
            if (!w.contains('='))
                ++j;
            if (file == QLatin1String("-") || file == QLatin1String("/dev/stdin")) {
                if (!command.input || command.inputComputed)
                    return reason;
                texts << *command.input;
            }
            continue;
        }
        if (w.startsWith(QLatin1String("-e")) || w.startsWith(QLatin1String("--source"))
            || w.startsWith(QLatin1String("-l")) || w.startsWith(QLatin1String("--load"))
            || w.startsWith(QLatin1String("-i")) || w.startsWith(QLatin1String("--include")))
            return reason; // program text, extensions and include files given as options
        if (w == QLatin1String("-v") || w == QLatin1String("-F"))
            ++j;
    }
    if (!fromFile) {
        if (j >= words.size())
            return std::nullopt;
        if (words[j].computed && words[j].text.contains('$'))
            return reason;
        texts << words[j].text;
    }
    static const QRegularExpression runs(
        QStringLiteral(R"(\bsystem\s*\(|\||@load|@include|\bprintf?\b[^;{}]*>|\bextension\s*\()"));
    for (const QString& text : std::as_const(texts)) {
        if (runs.match(text).hasMatch())
            return reason;
    }
    return std::nullopt;
}

// vi and its kin with commands on the line or script input: their ':!'
// runs anything.
std::optional<QString> viRule(const QString& program, const Words& words, qsizetype k,
                              const ShellSyntax::Command& command)
{
    const QString reason = program + QStringLiteral(" (komut veren seçenek)");
    if (command.piped || command.input || command.inputFile)
        return reason;
    static const QStringList commands{"-c", "--cmd", "-S", "-s", "-u", "-U", "-e", "-E", "-es", "-Es", "-W", "-w",
                                      "--headless", "--embed", "--listen", "--remote-send", "--remote-expr", "-l"};
    static const QRegularExpression position(QStringLiteral("^\\+([0-9]*|/.*)$"));
    for (qsizetype j = k + 1; j < words.size(); ++j) {
        const QString& w = words[j].text;
        if (unknownOption(words[j]))
            return reason;
        if (w == QLatin1String("--"))
            break;
        if (commands.contains(w) || (w.startsWith('-') && !w.startsWith(QLatin1String("--")) && w.contains('c')))
            return reason;
        if (w.startsWith('+') && !position.match(w).hasMatch())
            return reason;
    }
    return std::nullopt;
}

// ed's '!' runs a program: in its script (its input) or as the file it reads.
std::optional<QString> edRule(const QString& program, const Words& words, qsizetype k,
                              const ShellSyntax::Command& command)
{
    const QString reason = program + QStringLiteral(" (! ile program çalıştırma)");
    for (qsizetype j = k + 1; j < words.size(); ++j) {
        if (words[j].text.startsWith('!') || unknownOption(words[j]))
            return reason;
    }
    if (command.piped || command.inputFile || (command.input && (command.inputComputed || command.input->contains('!'))))
        return reason;
    return std::nullopt;
}

// git's own ways to run a program: configuration on its line (an alias
// '!…', a pager, an editor, an ssh command), and the subcommands and
// options that run one.
std::optional<QString> gitRule(const Words& words, qsizetype k)
{
    const QString reason = QStringLiteral("git (program çalıştıran ayar)");
    qsizetype j = k + 1;
    for (; j < words.size(); ++j) {
        const QString& w = words[j].text;
        if (unknownOption(words[j]))
            return reason;
        if (w == QLatin1String("-c") || w.startsWith(QLatin1String("--config-env")) || w.startsWith(QLatin1String("-c"))
            || w.startsWith(QLatin1String("--exec-path=")) || w.startsWith(QLatin1String("--git-dir"))
            || w.startsWith(QLatin1String("--work-tree")))
            return reason;
        if (w == QLatin1String("-C") || w == QLatin1String("--namespace") || w == QLatin1String("--super-prefix")) {
            ++j;
            continue;
        }
        if (!w.startsWith('-'))
            break;
    }
    if (j >= words.size())
        return std::nullopt;
    const QString sub = words[j].text;
    static const QStringList running{"filter-branch", "filter-repo", "mergetool", "difftool", "bisect", "submodule",
                                     "daemon", "instaweb", "credential", "credential-store", "credential-cache",
                                     "upload-pack", "receive-pack", "shell", "remote-ext", "send-email",
                                     "request-pull", "p4", "svn", "cvsimport", "archimport", "quiltimport"};
    if (running.contains(sub))
        return reason;
    for (qsizetype i = j + 1; i < words.size(); ++i) {
        const QString& w = words[i].text;
        if (w == QLatin1String("--exec") || w.startsWith(QLatin1String("--exec=")) || w.startsWith(QLatin1String("--upload-pack"))
            || w.startsWith(QLatin1String("--receive-pack")) || w.startsWith(QLatin1String("--extcmd"))
            || w.startsWith(QLatin1String("--open-files-in-pager")) || w.startsWith(QLatin1String("--config"))
            || w.startsWith(QLatin1String("--template")) || w.startsWith(QLatin1String("--ext-diff")))
            return reason;
        if ((sub == QLatin1String("rebase") && (w == QLatin1String("-x") || w.startsWith(QLatin1String("-x"))))
            || ((sub == QLatin1String("fetch") || sub == QLatin1String("clone") || sub == QLatin1String("ls-remote")
                 || sub == QLatin1String("pull") || sub == QLatin1String("archive"))
                && (w == QLatin1String("-u") || w.startsWith(QLatin1String("--remote"))))
            || (sub == QLatin1String("grep") && w.startsWith(QLatin1String("-O"))))
            return reason;
    }
    // git config that sets a value: an alias, a pager, a hook path.
    if (sub == QLatin1String("config")) {
        int operands = 0;
        for (qsizetype i = j + 1; i < words.size(); ++i) {
            const QString& w = words[i].text;
            if (w == QLatin1String("--add") || w == QLatin1String("--replace-all") || w == QLatin1String("-e")
                || w == QLatin1String("--edit") || w == QLatin1String("set") || w == QLatin1String("edit"))
                return reason;
            if (w == QLatin1String("-f") || w == QLatin1String("--file") || w == QLatin1String("--blob")
                || w == QLatin1String("--type")) {
                ++i;
                continue;
            }
            if (!w.startsWith('-'))
                ++operands;
        }
        if (operands >= 2)
            return reason;
    }
    return std::nullopt;
}

// Verbs that only look, for the programs of the system's services: every
// other verb of theirs (poweroff, suspend, start, stop, kill, call, …) is
// refused.
std::optional<QString> serviceRule(const QString& program, const Words& words, qsizetype k)
{
    static const QHash<QString, QStringList> looking{
        {"systemctl",
         {"status", "show", "cat", "list-units", "list-unit-files", "list-sockets", "list-timers", "list-jobs",
          "list-dependencies", "list-machines", "list-automounts", "list-paths", "is-active", "is-enabled",
          "is-failed", "is-system-running", "get-default", "show-environment", "help"}},
        {"loginctl",
         {"list-sessions", "session-status", "show-session", "list-users", "user-status", "show-user", "list-seats",
          "seat-status", "show-seat", "help"}},
        {"busctl", {"list", "status", "tree", "introspect", "help"}},
        {"nmcli", {"general", "g", "status", "show", "list", "help", "monitor", "-h", "--help"}},
        {"udisksctl", {"status", "info", "dump", "help"}},
        {"rfkill", {"list", "help"}},
        {"hostnamectl", {"status", "help"}},
        {"timedatectl", {"status", "show", "list-timezones", "timesync-status", "show-timesync", "help"}},
        {"localectl", {"status", "list-locales", "list-keymaps", "list-x11-keymap-models", "list-x11-keymap-layouts",
                       "list-x11-keymap-variants", "list-x11-keymap-options", "help"}},
        {"resolvectl", {"status", "query", "statistics", "help"}},
        {"journalctl", {}},
    };
    const auto it = looking.constFind(program);
    if (it == looking.constEnd())
        return std::nullopt;
    const QString reason = program + QStringLiteral(" (sistemi değiştiren komut)");
    if (program == QLatin1String("journalctl")) {
        for (qsizetype j = k + 1; j < words.size(); ++j) {
            const QString& w = words[j].text;
            if (w.startsWith(QLatin1String("--vacuum")) || w.startsWith(QLatin1String("--rotate"))
                || w.startsWith(QLatin1String("--flush")) || w.startsWith(QLatin1String("--relinquish"))
                || w.startsWith(QLatin1String("--setup-keys")) || w.startsWith(QLatin1String("--sync")))
                return reason;
        }
        return std::nullopt;
    }
    QStringList verbs;
    for (qsizetype j = k + 1; j < words.size(); ++j) {
        const QString& w = words[j].text;
        // A verb known only when the line runs could be any.
        if (verbs.isEmpty() && unknownOption(words[j]))
            return reason;
        if (!w.startsWith('-') || it->contains(w))
            verbs << w;
    }
    if (verbs.isEmpty())
        return std::nullopt;
    // nmcli's objects come before its verbs: every word must only look.
    if (program == QLatin1String("nmcli")) {
        static const QStringList objects{"general", "g", "networking", "n", "radio", "r", "connection", "c", "con",
                                         "device", "d", "dev", "agent", "a", "monitor", "m"};
        static const QStringList changing{"on", "off", "up", "down", "add", "modify", "edit", "delete", "del",
                                          "reload", "load", "import", "clone", "connect", "disconnect", "reapply",
                                          "set", "hostname", "logging", "permissions", "secret", "polkit",
                                          "rescan", "hotspot", "lldp", "migrate"};
        for (const QString& verb : std::as_const(verbs)) {
            if (changing.contains(verb))
                return reason;
        }
        return std::nullopt;
    }
    if (!it->contains(verbs.first()))
        return reason;
    return std::nullopt;
}

// Other programs' own scripts and shell escapes, and the system's services:
// what the word rules cannot read, or what changes the system, refused.
std::optional<QString> escapeRule(const QString& program, const Words& words, qsizetype k,
                                  const ShellSyntax::Command& command)
{
    if (const std::optional<QString> reason = inlineRule(program, words, k, command))
        return reason;
    if (program == QLatin1String("tar") || program == QLatin1String("gtar") || program == QLatin1String("bsdtar"))
        return tarRule(words, k);
    if (isAwk(program))
        return awkRule(program, words, k, command);
    if (isVi(program))
        return viRule(program, words, k, command);
    if (program == QLatin1String("ed") || program == QLatin1String("red"))
        return edRule(program, words, k, command);
    if (program == QLatin1String("git"))
        return gitRule(words, k);
    if (program == QLatin1String("init") && k + 1 < words.size())
        return QStringLiteral("init");
    if ((program == QLatin1String("sed") || program == QLatin1String("gsed")) && k + 1 < words.size()) {
        // GNU sed's 'e' command and the 'e' flag of 's' run the pattern space.
        static const QRegularExpression eCommand(
            QStringLiteral(R"((^|[;{}\n])\s*([0-9$,]+|/[^/]*/)?\s*!?\s*e(\s|;|$))"));
        static const QRegularExpression flag(
            QStringLiteral(R"((^|[;{}\n])\s*([0-9$,]+|/[^/]*/)?\s*!?\s*s(.)[^\n]*\3[^\n]*\3[gpiImM0-9w]*e)"));
        for (qsizetype j = k + 1; j < words.size(); ++j) {
            if (eCommand.match(words[j].text).hasMatch() || flag.match(words[j].text).hasMatch())
                return QStringLiteral("sed (e komutu)");
        }
    }
    if (program == QLatin1String("ssh") || program == QLatin1String("scp") || program == QLatin1String("sftp")) {
        for (qsizetype j = k + 1; j < words.size(); ++j) {
            const QString w = words[j].text.toLower();
            // -o ProxyCommand=…, LocalCommand=…; -F a configuration that may hold them.
            if (w.contains(QLatin1String("command")) || w.startsWith(QLatin1String("-o"))
                || words[j].text.startsWith(QLatin1String("-F")))
                return program + QStringLiteral(" (program çalıştıran seçenek)");
        }
    }
    if (program == QLatin1String("zip")) {
        for (qsizetype j = k + 1; j < words.size(); ++j) {
            if (words[j].text == QLatin1String("-TT") || words[j].text.startsWith(QLatin1String("--unzip-command")))
                return QStringLiteral("zip (program çalıştıran seçenek)");
        }
    }
    if (program == QLatin1String("man")) {
        for (qsizetype j = k + 1; j < words.size(); ++j) {
            const QString& w = words[j].text;
            if (w.startsWith(QLatin1String("-P")) || w.startsWith(QLatin1String("--pager"))
                || w.startsWith(QLatin1String("-H")) || w.startsWith(QLatin1String("--html")))
                return QStringLiteral("man (program çalıştıran seçenek)");
        }
    }
    // Exported or passed on: a variable that carries a program.
    static const QStringList setters{"export", "declare", "typeset", "local", "readonly", "env", "setenv"};
    if (setters.contains(program)) {
        for (qsizetype j = k + 1; j < words.size(); ++j) {
            const qsizetype eq = words[j].text.indexOf('=');
            if (eq > 0 && commandVariable(words[j].text.left(eq)))
                return QStringLiteral("komut taşıyan değişken (") + words[j].text.left(eq) + ')';
        }
    }
    return serviceRule(program, words, k);
}

// What a command line runs, as the rules judge it.
struct Reading {
    QStringList texts;    // the line and every script a shell in it runs
    QStringList commands; // each command's words from its program on, the program without its folder
    QStringList programs; // every program it starts, those that wrappers start too
    QStringList piped;    // the programs that read the output of the command before them
    QStringList refusals; // what the words alone refuse
    ShellSyntax::Variables variables;

    void refuse(const QString& reason)
    {
        if (!refusals.contains(reason))
            refusals << reason;
    }

    void script(const QString& text, int depth)
    {
        if (depth > kNestedShells) {
            refuse(kUnreadable);
            return;
        }
        texts << text;
        const ShellSyntax::Script read = ShellSyntax::read(text, variables);
        if (read.broken)
            refuse(kUnreadable);
        for (const ShellSyntax::Command& command : read.commands)
            judge(command, depth);
    }

    void judge(const ShellSyntax::Command& command, int depth)
    {
        const QList<ShellSyntax::Word>& words = command.words;
        for (const QString& name : command.assignments) {
            if (commandVariable(name))
                refuse(QStringLiteral("komut taşıyan değişken (") + name + ')');
        }
        static const QStringList reserved{"!", "{", "}", "if", "then", "else", "elif", "fi", "do", "done",
                                          "while", "until", "coproc", "esac"};
        static const QStringList constructs{"for", "select", "foreach", "case", "[["};
        qsizetype k = 0;
        for (;;) {
            while (k < words.size() && !words[k].computed && reserved.contains(words[k].text))
                ++k;
            if (k < words.size() && !words[k].computed && words[k].text == QLatin1String("function")) {
                k += 2;
                continue;
            }
            break;
        }
        if (k >= words.size() || (!words[k].computed && constructs.contains(words[k].text)))
            return;

        QStringList joined;
        for (qsizetype j = k; j < words.size(); ++j)
            joined << (j == k ? programName(words[j].text) : words[j].text);
        commands << joined.join(' ');

        while (k < words.size()) {
            const ShellSyntax::Word& name = words[k];
            if (name.computed) {
                refuse(kHiddenProgram);
                return;
            }
            const QString program = programName(name.text);
            programs << program;
            if (command.piped)
                piped << program;
            if (const std::optional<QString> reason = escapeRule(program, words, k, command))
                refuse(*reason);
            if (noClobberCommands().contains(program) && !noClobber(words, k + 1))
                refuse(program + " (-n olmadan)");
            if (shells().contains(program))
                return shell(command, k, depth);
            if (program == QLatin1String("eval"))
                return run(words.mid(k + 1), depth);
            if (program == QLatin1String("source") || program == QLatin1String(".")) {
                if (k + 1 < words.size() && words[k + 1].computed)
                    refuse(kHiddenScript);
                else if (k + 1 < words.size() && readsInput(words[k + 1].text))
                    input(command, depth);
                return;
            }
            // trap's first argument is run later as a script.
            if (program == QLatin1String("trap")) {
                const qsizetype first = afterOptions(words, k + 1, kTrap, depth);
                if (first < words.size())
                    run({words[first]}, depth);
                return;
            }
            if (program == QLatin1String("watch"))
                return run(words.mid(afterOptions(words, k + 1, kWatch, depth)), depth);
            if (program == QLatin1String("alias")) {
                for (qsizetype j = k + 1; j < words.size(); ++j) {
                    const qsizetype eq = words[j].text.indexOf('=');
                    if (eq > 0)
                        run({{words[j].text.mid(eq + 1), words[j].computed}}, depth);
                }
                return;
            }
            const Wrapper* wrap = wrapper(program);
            if (!wrap)
                return;
            k = afterOptions(words, k + 1, *wrap, depth);
            k = std::min<qsizetype>(words.size(), k + wrap->operands);
            if (wrap->optionsAfter)
                k = afterOptions(words, k, *wrap, depth);
            if (program == QLatin1String("env")) {
                while (k < words.size() && !words[k].computed && words[k].text.indexOf('=') > 0)
                    ++k;
            }
        }
    }

    // Whether a short option with "n" comes before the operands.
    static bool noClobber(const QList<ShellSyntax::Word>& words, qsizetype from)
    {
        for (qsizetype j = from; j < words.size(); ++j) {
            const QString& w = words[j].text;
            if (w == QLatin1String("--") || !w.startsWith('-'))
                return false;
            if (!w.startsWith(QLatin1String("--")) && w.contains('n'))
                return true;
        }
        return false;
    }

    // The index of the first word after a wrapper's options; the script an
    // option of its carries is read as well.
    qsizetype afterOptions(const QList<ShellSyntax::Word>& words, qsizetype j, const Wrapper& wrap, int depth)
    {
        const QString valued = QString::fromLatin1(wrap.valued);
        const QStringList longValued = QString::fromLatin1(wrap.longValued).split(' ', Qt::SkipEmptyParts);
        while (j < words.size()) {
            const QString& w = words[j].text;
            if (words[j].computed || !w.startsWith('-') || w.size() < 2)
                break;
            ++j;
            if (w == QLatin1String("--"))
                break;
            ShellSyntax::Word value;
            bool carries = false;
            if (w.startsWith(QLatin1String("--"))) {
                const qsizetype eq = w.indexOf('=');
                const QString name = w.mid(2, eq < 0 ? -1 : eq - 2);
                if (eq >= 0) {
                    value = {w.mid(eq + 1), words[j - 1].computed};
                } else if (longValued.contains(name) && j < words.size()) {
                    value = words[j];
                    ++j;
                }
                carries = name == QLatin1String(wrap.scriptLong) && *wrap.scriptLong;
            } else {
                for (qsizetype c = 1; c < w.size(); ++c) {
                    if (!valued.contains(w[c]))
                        continue;
                    if (c + 1 < w.size()) {
                        value = {w.mid(c + 1), words[j - 1].computed};
                    } else if (j < words.size()) {
                        value = words[j];
                        ++j;
                    }
                    carries = w[c] == QLatin1Char(wrap.script) && wrap.script;
                    break;
                }
            }
            if (carries)
                run({value}, depth);
        }
        return j;
    }

    // A shell: the script of its -c, or the input it is given.
    void shell(const ShellSyntax::Command& command, qsizetype k, int depth)
    {
        const QList<ShellSyntax::Word>& words = command.words;
        bool fromOption = false;
        qsizetype j = k + 1;
        while (j < words.size()) {
            const QString& w = words[j].text;
            if (words[j].computed || w.size() < 2 || (!w.startsWith('-') && !w.startsWith('+')))
                break;
            ++j;
            if (w == QLatin1String("--"))
                break;
            if (w.startsWith(QLatin1String("--"))) {
                if (w == QLatin1String("--rcfile") || w == QLatin1String("--init-file"))
                    ++j;
                continue;
            }
            fromOption = fromOption || w.contains('c');
            if (w.contains('o') || w.contains('O'))
                ++j;
        }
        if (fromOption) {
            if (j < words.size())
                run({words[j]}, depth);
            return;
        }
        // A script file is judged by the sandbox; input from a pipe by the piped rule.
        if (j >= words.size() || readsInput(words[j].text))
            input(command, depth);
    }

    // Names a shell or source reads its input by.
    static bool readsInput(const QString& file)
    {
        static const QStringList names{"-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"};
        return names.contains(file);
    }

    // The script a command reads from its input: a here-document or
    // here-string is read as one; a file a substitution makes is not known.
    void input(const ShellSyntax::Command& command, int depth)
    {
        if (command.inputFile && command.inputFile->computed)
            refuse(kHiddenScript);
        else if (command.input && command.inputComputed)
            refuse(kHiddenScript);
        else if (command.input)
            script(*command.input, depth + 1);
    }

    // Words a shell runs as a script, joined as eval joins them.
    void run(const QList<ShellSyntax::Word>& words, int depth)
    {
        QStringList parts;
        for (const ShellSyntax::Word& word : words) {
            if (word.computed) {
                refuse(kHiddenScript);
                return;
            }
            parts << word.text;
        }
        if (!parts.isEmpty())
            script(parts.join(' '), depth + 1);
    }
};

Reading reading(const QString& command)
{
    Reading r;
    r.variables.insert(QStringLiteral("HOME"), Paths::home());
    r.script(command, 0);
    return r;
}

} // namespace

std::optional<QString> blockedShell(const QString& command)
{
    const Reading r = reading(command);
    for (const QString& text : r.texts) {
        if (const std::optional<QString> reason = textRules(text))
            return reason;
    }
    for (const QString& program : r.programs) {
        if (commandWords().contains(program))
            return program;
        if (program.startsWith(QLatin1String("newfs_")))
            return QStringLiteral("newfs");
    }
    for (const QString& words : r.commands) {
        if (const std::optional<QString> reason = argumentRules(words.toLower()))
            return reason;
    }
    for (const QString& program : r.piped) {
        if (interpreters().contains(program))
            return QStringLiteral("internetten gelen betiği çalıştırma");
    }
    if (!r.refusals.isEmpty())
        return r.refusals.first();
    return std::nullopt;
}

bool asksForRoot(const QString& command)
{
    // As a word of its own, whatever the shell makes of it; "sudoku.txt" is a file.
    static const QRegularExpression sudo(QStringLiteral("(^|[;&|\\s])sudo(\\s|$)"));
    if (sudo.match(command).hasMatch())
        return true;
    for (const QString& program : reading(command).programs) {
        if (rootPrograms().contains(program))
            return true;
    }
    return false;
}

std::optional<QString> blockedAppleScript(const QString& script)
{
    const QString s = script.toLower();
    for (const QString& phrase : appleScriptPhrases()) {
        if (!s.contains(phrase))
            continue;
        qsizetype from = 0;
        qsizetype to = phrase.size();
        while (from < to && (phrase.at(from) == ' ' || phrase.at(from) == '\t'))
            ++from;
        while (to > from && (phrase.at(to - 1) == ' ' || phrase.at(to - 1) == '\t'))
            --to;
        return phrase.mid(from, to - from);
    }
    return std::nullopt;
}

QString blockedReply()
{
    return QStringLiteral(
        "Güvenlik kuralı: Nomlet dosya silen, dosyanın üstüne yazan ya da sistemi değiştiren komutları "
        "çalıştırmaz; kullanıcı izin verse bile. Bu komutu yeniden deneme. Dosya taşımak için dosya_tasi, "
        "klasörlemek için klasorle, kaldırmak için masaustunden_ye kullan (yenen dosya karında saklanır, "
        "silinmez). Kopyalarken cp -n, taşırken mv -n kullan. Gerçekten silmek gerekiyorsa kullanıcıya bunu "
        "dosya yöneticisinde kendisinin yapması gerektiğini söyle.");
}

QString sandboxTool()
{
    // Only the system's own copy: a bwrap earlier in PATH is not trusted.
    for (const char* candidate : {"/usr/bin/bwrap", "/usr/local/bin/bwrap", "/bin/bwrap"}) {
        if (isExecutable(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    }
    return {};
}

// /tmp and /var/tmp: a fresh size-bounded tmpfs each, gone with the command,
// so that nothing a command writes there reaches or stays on a disk.
static QStringList scratchPlaces()
{
    const QString size = QString::number(kTmpBytes);
    return {"--size", size, "--tmpfs", "/tmp", "--size", size, "--tmpfs", "/var/tmp"};
}

// The namespaces every sandboxed command gets; the probe asks for the same.
static const QStringList& isolation()
{
    static const QStringList flags{"--unshare-pid", "--unshare-ipc", "--unshare-net", "--die-with-parent",
                                   "--new-session"};
    return flags;
}

bool sandboxAvailable()
{
    static std::once_flag once;
    static bool works = false;
    std::call_once(once, [] {
        const QString tool = sandboxTool();
        if (tool.isEmpty())
            return;
        ProcessRunner::Options probe;
        probe.program = tool;
        // A bwrap that cannot bound its /tmp is not used at all.
        probe.arguments = QStringList{"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc"} + scratchPlaces()
                          + isolation() + QStringList{"--", "/bin/true"};
        probe.timeoutMs = 10000;
        probe.graceMs = 1000;
        works = ProcessRunner::run(probe).ok();
    });
    return works;
}

namespace {

// A folder strictly inside `home` that is reached without a symbolic link.
bool plainFolderInside(const QString& folder, const QString& home)
{
    if (!folder.startsWith(home + '/') || folder != QDir::cleanPath(folder))
        return false;
    QString sofar = home;
    for (const QString& part : folder.mid(home.size() + 1).split('/')) {
        sofar += '/' + part;
        const QFileInfo info(sofar);
        if (info.isSymLink() || !info.isDir())
            return false;
    }
    return true;
}

// Where the session bus listens, from its address: socket files, and folders
// in which it makes them. Abstract and TCP addresses need nothing here: the
// sandbox has its own network namespace.
void busPlaces(const QString& address, QStringList& sockets, QStringList& folders)
{
    for (const QString& entry : address.split(';', Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0 || entry.left(colon) != QLatin1String("unix"))
            continue;
        for (const QString& pair : entry.mid(colon + 1).split(',', Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            const QString key = pair.left(eq);
            // Values are %-escaped.
            const QString value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
            if (key == QLatin1String("path"))
                sockets << value;
            else if (key == QLatin1String("dir") || key == QLatin1String("tmpdir"))
                folders << value;
        }
    }
}

} // namespace

// /run (and /var/run, /var/lock where they are folders of their own) as an
// empty folder in memory: the system's sockets live there (the system bus
// with logind's power-off and NetworkManager, docker, cups, the journal).
// On NixOS the one link a shell needs there is made again.
static QStringList systemSocketsMasked()
{
    QStringList args{"--tmpfs", "/run"};
    for (const char* folder : {"/var/run", "/var/lock"}) {
        const QFileInfo info(QString::fromLatin1(folder));
        if (info.isDir() && !info.isSymLink())
            args << "--tmpfs" << QString::fromLatin1(folder);
    }
    const QFileInfo system(QStringLiteral("/run/current-system"));
    if (system.isSymLink())
        args << "--symlink" << system.symLinkTarget() << system.filePath();
    return args;
}

// The paths of the Unix sockets that programs of this machine listen on,
// as the kernel lists them (abstract ones need nothing: the sandbox has a
// network of its own).
static QStringList listeningSockets()
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    QSet<QString> seen;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // "Num: RefCount Protocol Flags Type St Inode Path": the path, which
        // may hold spaces, is the rest of the line after the seventh field.
        const QByteArray& line = lines[i];
        qsizetype at = 0;
        for (int field = 0; field < 7 && at < line.size(); ++field) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            while (at < line.size() && line[at] != ' ')
                ++at;
        }
        if (at + 1 >= line.size() || line[at + 1] != '/')
            continue;
        const QString path = QFile::decodeName(line.mid(at + 1));
        if (!seen.contains(path)) {
            seen.insert(path);
            paths << path;
        }
    }
    return paths;
}

QString sandboxShell()
{
    return isExecutable("/bin/zsh") ? QStringLiteral("/bin/zsh") : QStringLiteral("/bin/bash");
}

std::optional<ShellCommand> sandboxedShell(const QString& command, const QStringList& protectedFolders,
                                           const Bounds& bounds)
{
    if (!sandboxAvailable())
        return std::nullopt;
    const QString tool = sandboxTool();
    const QString shell = sandboxShell();

    const QString home = QDir::cleanPath(Paths::home());
    const QString realHome = resolved(home);

    // /tmp and /var/tmp are the command's own and nobody else's: the
    // system's hold other programs' sockets (a session bus, the X server,
    // agents). Earlier versions kept them in a folder of the cache, which
    // goes now.
    const QString leftover = Paths::cacheDir() + "/kumhavuzu";
    if (QFileInfo(leftover).isDir() && !QFileInfo(leftover).isSymLink())
        QDir(leftover).removeRecursively();
    QStringList args = QStringList{"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc"} + scratchPlaces()
                       + systemSocketsMasked();
    // The home again read-only after the scratch places: a home inside /tmp
    // would otherwise be hidden.
    if (isDirectory(home))
        args << "--ro-bind" << home << home;

    // The cache is the command's own: an empty folder in memory, bounded and
    // gone with the command, never the user's cache, whose files other
    // programs run (a shell's instant prompt, completion dumps, wheels).
    // It is made at the cache's place when that is a real folder strictly
    // inside the home (a cache that is the home, or a link to it, is left
    // read-only as the rest of the home); elsewhere a folder of the
    // command's own /tmp stands in, and XDG_CACHE_HOME names it.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = home + "/.cache";
    cache = QDir::cleanPath(cache);
    const QString cacheParent = QFileInfo(cache).absolutePath();
    if (!QFileInfo::exists(cache) && !QFileInfo(cache).isSymLink()
        && (cacheParent == home || plainFolderInside(cacheParent, home)))
        QDir().mkpath(cache); // bwrap mounts only on what exists
    QString ownCache = QStringLiteral("/tmp/.cache");
    if (plainFolderInside(cache, home)) {
        args << "--size" << QString::number(kCacheBytes) << "--tmpfs" << cache;
        ownCache = cache;
    } else {
        args << "--dir" << ownCache;
    }

    // Empty folders over what the command must not see. A mount point must
    // exist: bwrap cannot create one on the read-only root.
    QStringList hidden;
    if (ownCache == cache)
        hidden << resolved(cache);
    const auto covered = [&](const QString& real) {
        // The system's /tmp, /var/tmp and /run are not there at all, except
        // for the home bound back in.
        const bool inHome = within(real, home) || within(real, realHome);
        if (!inHome && (within(real, "/tmp") || within(real, "/var/tmp") || within(real, "/run")))
            return true;
        for (const QString& folder : std::as_const(hidden)) {
            if (within(real, folder))
                return true;
        }
        return false;
    };
    const auto hide = [&](const QString& folder) {
        if (!isDirectory(folder))
            return;
        const QString real = resolved(folder);
        if (real == "/" || covered(real))
            return;
        hidden << real;
        args << "--tmpfs" << real;
    };
    // A file, a socket or a link put out of use: /dev/null bound over it.
    const auto blank = [&](const QString& file) {
        const QFileInfo info(file);
        if (file.isEmpty() || !info.exists() || info.isDir())
            return;
        const QString real = resolved(file);
        if (!covered(real))
            args << "--ro-bind" << "/dev/null" << real;
    };
    hide("/run/user/" + QString::number(::getuid()));
    // The session bus and other sockets live in the runtime folder, which
    // need not be under /run/user.
    hide(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    for (const QString& folder : protectedFolders)
        hide(folder);
    hide(home + "/.ssh");
    hide(home + "/.gnupg");
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = home + "/.local/share";
    hide(QDir::cleanPath(data) + "/keyrings");
    // The program's own folders, wherever the XDG variables put them; of
    // the data folder, what is not the belly (the walk below finds it).
    for (const QString& own : {Paths::configDir(), Paths::stateDir()})
        hide(own);
    // The secret places of the one list, wherever they lie in the home. A
    // folder with many secret files is hidden whole.
    SecretPlaces::Found secrets = SecretPlaces::find(realHome, hidden);
    if (const QString ownData = resolved(Paths::dataDir()); !within(ownData, realHome)) {
        const SecretPlaces::Found more = SecretPlaces::find(ownData, hidden);
        secrets.folders << more.folders;
        secrets.files << more.files;
        secrets.unchecked << more.unchecked;
    }
    for (const QString& folder : secrets.folders)
        hide(folder);
    QHash<QString, int> perFolder;
    for (const QString& file : secrets.files)
        ++perFolder[QFileInfo(file).path()];
    for (const QString& file : secrets.files) {
        const QString folder = QFileInfo(file).path();
        if (perFolder.value(folder) > kSecretFilesPerFolder && folder != realHome)
            hide(folder);
        else
            blank(file);
    }
    for (const QString& folder : secrets.unchecked)
        hide(folder);

    // The session bus wherever its address points.
    QStringList busSockets, busFolders;
    busPlaces(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), busSockets, busFolders);
    for (const QString& socket : std::as_const(busSockets))
        blank(socket);
    for (const QString& folder : std::as_const(busFolders)) {
        const QString real = resolved(folder);
        if (covered(real))
            continue;
        if (real != "/" && !within(realHome, real) && !within(home, real)) {
            hide(folder);
            continue;
        }
        // The home or above: hide only the sockets in it.
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.fileName().startsWith(QLatin1String("dbus-")))
                blank(entry.absoluteFilePath());
        }
    }

    // Every other socket of the system that a program listens on, wherever
    // it lies (the home, /var, /srv): /dev/null over it.
    for (const QString& socket : listeningSockets())
        blank(socket);

    QString xauthority = qEnvironmentVariable("XAUTHORITY");
    if (xauthority.isEmpty())
        xauthority = home + "/.Xauthority";
    if (QFileInfo(xauthority).isFile())
        blank(xauthority);

    // A protected folder above the home hides it; start in / then.
    bool homeHidden = false;
    for (const QString& folder : std::as_const(hidden))
        homeHidden = homeHidden || within(realHome, folder);

    args << isolation();
    args << "--setenv" << "HOME" << home << "--setenv" << "XDG_CACHE_HOME" << ownCache;
    for (const char* variable : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                                 "DBUS_SESSION_BUS_PID", "DBUS_SESSION_BUS_WINDOWID", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XAUTHORITY"})
        args << "--unsetenv" << variable;
    // The kernel's limits are set inside, in the sandbox's own user
    // namespace: there the count of processes is the command's alone. The
    // same shell then becomes the login shell that runs the command, which
    // is handed over as an argument, never pasted into the line.
    const QString limits = QStringLiteral("ulimit -HS -u %1 -t %2 -d %3 -c 0 && exec \"$0\" -lc \"$1\"")
                               .arg(bounds.tasks)
                               .arg(bounds.cpuSeconds + kCpuGraceSeconds)
                               .arg(bounds.memory * 2 / 1024);
    args << "--chdir" << (homeHidden ? QStringLiteral("/") : home) << "--" << shell << "-c" << limits << shell
         << command;
    ShellCommand sandboxed{tool, args, bounds, secrets.unchecked};
    // Where the user's systemd makes scopes, the kernel bounds the whole
    // command's tasks and memory as well.
    const QString scope = UserScope::tool();
    if (!scope.isEmpty()) {
        sandboxed.args = UserScope::arguments({"TasksMax=" + QString::number(bounds.tasks + kScopeTasks),
                                               "MemoryMax=" + QString::number(bounds.memory + bounds.memory / 4),
                                               "MemorySwapMax=0"})
                         + QStringList{tool} + args;
        sandboxed.path = scope;
    }
    return sandboxed;
}

} // namespace Safety
