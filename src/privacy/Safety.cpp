#include "Safety.h"

#include "platform/Paths.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <mutex>

#include <unistd.h>

namespace {

const QString kLeftEdge = QStringLiteral(R"((^|[\s;&|(`$/]))");
const QString kRightEdge = QStringLiteral(R"(($|[\s;&|)`]))");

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
        "pmset",   "defaults", "crontab", "shutdown", "reboot", "halt"};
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

std::optional<QString> blockedShell(const QString& command)
{
    const QString c = command.toLower();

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
    if (found(R"(\bfind\b.*\s-(delete|exec|execdir|ok)\b)", c))
        return QStringLiteral("find -delete/-exec");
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
    QString rest = c;
    for (const QString& harmless : harmlessRedirections())
        rest.replace(harmless, QStringLiteral(" "));
    if (rest.contains('>'))
        return QStringLiteral("> (dosyanın üstüne yazma)");
    return std::nullopt;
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

QString sandboxShell()
{
    return isExecutable("/bin/zsh") ? QStringLiteral("/bin/zsh") : QStringLiteral("/bin/bash");
}

std::optional<ShellCommand> sandboxedShell(const QString& command, const QStringList& protectedFolders)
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
    QStringList args = QStringList{"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc"} + scratchPlaces();
    // The home again read-only after the scratch places: a home inside /tmp
    // would otherwise be hidden.
    if (isDirectory(home))
        args << "--ro-bind" << home << home;

    // The cache is writable only when it is a real folder strictly inside
    // the home: a cache that is the home, or a link to it, would open it all.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = home + "/.cache";
    cache = QDir::cleanPath(cache);
    const QString cacheParent = QFileInfo(cache).absolutePath();
    if (!QFileInfo::exists(cache) && !QFileInfo(cache).isSymLink()
        && (cacheParent == home || plainFolderInside(cacheParent, home)))
        QDir().mkpath(cache); // bwrap binds only what exists
    if (plainFolderInside(cache, home))
        args << "--bind" << cache << cache;

    // Empty folders over what the command must not see. A mount point must
    // exist: bwrap cannot create one on the read-only root.
    QStringList hidden;
    const auto covered = [&](const QString& real) {
        // The system's /tmp and /var/tmp are not there at all, except for
        // the home bound back in.
        const bool inHome = within(real, home) || within(real, realHome);
        if (!inHome && (within(real, "/tmp") || within(real, "/var/tmp")))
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
    args << "--setenv" << "HOME" << home;
    for (const char* variable : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                                 "DBUS_SESSION_BUS_PID", "DBUS_SESSION_BUS_WINDOWID", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XAUTHORITY"})
        args << "--unsetenv" << variable;
    args << "--chdir" << (homeHidden ? QStringLiteral("/") : home) << "--" << shell << "-lc" << command;
    return ShellCommand{tool, args};
}

} // namespace Safety
