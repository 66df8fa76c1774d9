/*
 * Builds the list of open apps in two passes over one process list. The first groups processes by
 * systemd unit, turns a unit name into a desktop file id, and looks that id up in the XDG
 * application folders for a name and icon. The second adds processes that own a window but were
 * not covered by a unit. Units of the file manager or shell are remembered during the first pass
 * so that the second does not bring them back through their windows.
 */
#include "system/AppFinder.h"

#include "base/Lang.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <unistd.h>


namespace {

// Copies the text between escapes unchanged and replaces each escape with the character of its hex
// code, so "foo\x2dbar" becomes "foo-bar".
QString unescapeUnit(QString text)
{
    // systemd writes "-" inside a name as "\x2d".
    static const QRegularExpression escape(QStringLiteral("\\\\x([0-9a-fA-F]{2})"));
    QString out;
    int last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(m.captured(1).toInt(nullptr, 16));
        last = m.capturedEnd();
    }
    // The tail after the last escape; with no escape at all, last is still 0 and this is the whole
    // text.
    return out + text.mid(last);
}

} // namespace

QStringList AppFinder::applicationDirs()
{
    QStringList dirs;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path is ignored just like an unset variable, because an empty string is not
    // absolute either.
    dirs << (QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + "/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // Empty parts are dropped, since "/a::/b" would otherwise add a bare "/applications" at the
    // root once the suffix is appended below.
    dirs << dataDirs.split(':', Qt::SkipEmptyParts);
    for (QString& d : dirs)
        d += QStringLiteral("/applications");
    return dirs;
}

namespace {

struct Entry {
    QString name;
    QString icon;
};

// Name= of a desktop entry, in the interface language when it has one, and
// its Icon=.
std::optional<Entry> desktopEntry(const QString& id)
{
    // The folders come most personal first and the first one that yields a name wins, so a user's
    // own copy of an entry overrides the system's.
    for (const QString& dir : AppFinder::applicationDirs()) {
        const QByteArray text = ProcFs::readFile(dir + '/' + id + ".desktop", 262144);
        if (text.isEmpty())
            continue;
        const QByteArray localKey = "Name[" + Lang::code().toUtf8() + "]=";
        QString plain, local, icon;
        bool inEntry = false;
        for (const QByteArray& raw : text.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('[')) {
                // Other groups, such as desktop actions, have Name= and Icon= keys of their own;
                // without this flag a later group would overwrite the app's name.
                inEntry = line == "[Desktop Entry]";
                continue;
            }
            if (!inEntry)
                continue;
            if (line.startsWith("Name="))
                plain = QString::fromUtf8(line.mid(5));
            else if (line.startsWith(localKey))
                local = QString::fromUtf8(line.mid(localKey.size()));
            else if (line.startsWith("Icon="))
                icon = QString::fromUtf8(line.mid(5));
        }
        // An entry with neither name does not end the search: the loop goes on to the next folder,
        // and its icon is dropped with it.
        if (!local.isEmpty())
            return Entry{local, icon};
        if (!plain.isEmpty())
            return Entry{plain, icon};
    }
    return std::nullopt;
}

} // namespace

AppFinder::AppFinder(ProcFs fs, std::shared_ptr<WindowList> windows)
    : m_fs(std::move(fs))
    , m_windows(std::move(windows))
{
}

std::optional<QString> AppFinder::entryName(const QString& id)
{
    // The id becomes part of a file path, so a slash is refused to keep the lookup directly inside
    // the application folders.
    if (id.isEmpty() || id.contains('/'))
        return std::nullopt;
    if (auto entry = desktopEntry(id))
        return entry->name;
    return std::nullopt;
}

// Strips prefix and suffix, cuts the random part, then tries the remaining parts as a desktop file
// id. For "app-gnome-firefox-1234.scope" the rest is "gnome-firefox-1234", the hex part 1234 goes,
// and the candidates are "gnome-firefox" and then "firefox".
std::optional<AppFinder::UnitApp> AppFinder::appOfUnit(const QString& unit)
{
    QString rest;
    if (unit.startsWith("app-") && unit.endsWith(".scope"))
        rest = unit.mid(4, unit.size() - 4 - 6);
    else if (unit.startsWith("app-") && unit.endsWith(".service"))
        rest = unit.mid(4, unit.size() - 4 - 8);
    else
        return std::nullopt;
    // app-[<launcher>-]<id>[@<random>].service, app-[<launcher>-]<id>-<random>.scope
    const int at = rest.indexOf('@');
    // Splitting comes before unescaping: a dash that belongs to the id is still written "\x2d"
    // here and so does not split it.
    QStringList parts = (at >= 0 ? rest.left(at) : rest).split('-');
    static const QRegularExpression randomPart(QStringLiteral("^[0-9a-fA-F]+$"));
    // With an "@" the random part is already cut off, so a trailing hex part is then kept as part
    // of the id. A sole part is also kept, or nothing would be left to look up.
    if (at < 0 && parts.size() > 1 && randomPart.match(parts.last()).hasMatch())
        parts.removeLast();
    if (parts.isEmpty() || parts.join('-').isEmpty())
        return std::nullopt;
    // The full text goes first because the launcher part is optional and the first part may belong
    // to the id.
    QStringList candidates = {unescapeUnit(parts.join('-'))};
    if (parts.size() > 1)
        candidates << unescapeUnit(parts.mid(1).join('-'));
    for (const QString& id : candidates) {
        if (auto entry = desktopEntry(id))
            return UnitApp{id, entry->name, entry->icon};
    }
    // No desktop entry matched, so the shortest candidate serves as both id and name, without an
    // icon. The unit still counts as an app.
    const QString id = candidates.last();
    return UnitApp{id, id, QString()};
}

bool AppFinder::isDesktopPart(const QString& id, const QString& comm)
{
    // Desktop file ids (the part after a reverse domain counts too) and
    // process names of the common file managers and desktop shells.
    static const QSet<QString> names = {
        "nautilus", "dolphin", "nemo", "nemo-desktop", "thunar", "caja", "pcmanfm", "pcmanfm-qt", "konqueror",
        "gnome-shell", "plasmashell", "xfdesktop", "xfce4-panel", "cinnamon", "mate-panel", "lxqt-panel",
        "budgie-panel", "budgie-desktop", "gnome-flashback", "desktop-icons-ng", "ding"};
    const QString lowerId = id.toLower();
    // Lets "org.gnome.Nautilus" match through "nautilus". The shell's id has to be compared whole,
    // as its last part is just "shell".
    const QString lastPart = lowerId.section('.', -1);
    if (!lowerId.isEmpty() && (names.contains(lowerId) || names.contains(lastPart) || lowerId == "org.gnome.shell"
                               || lowerId == "org.kde.plasmashell"))
        return true;
    return !comm.isEmpty() && names.contains(comm.toLower());
}

const WindowList& AppFinder::sessionWindows()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid for callers that hold on to it.
    static const X11WindowList windows;
    return windows;
}

QList<int> AppFinder::windowPids(const WindowList& windows)
{
    QList<int> pids;
    for (const WindowList::Window& window : windows.windows()) {
        // A pid of 0 or less cannot name a process to look up. An app with several windows is kept
        // once, at the place of its first window.
        if (window.pid > 0 && !pids.contains(window.pid))
            pids << window.pid;
    }
    return pids;
}

QList<RunningApp> AppFinder::running() const
{
    return running(m_fs.processes(::getuid(), true), m_fs, m_windows ? *m_windows : sessionWindows());
}

// Works on the given snapshot of processes and keeps their order, with the apps found through
// windows after those found through units.
QList<RunningApp> AppFinder::running(const std::vector<ProcFs::Process>& processes, const ProcFs& fs,
                                     const WindowList& windows)
{
    const int self = ::getpid();
    const QString ownUnit = fs.unit(self);

    QList<RunningApp> apps;
    // Holds indexes rather than pointers, because appending to the list may move its elements.
    QHash<QString, int> byUnit; // unit → index in apps
    QSet<QString> spared;       // units of the file manager or the shell
    QHash<int, const ProcFs::Process*> byPid;
    for (const ProcFs::Process& p : processes) {
        // Filled before the checks below, since the window pass also needs processes without a
        // unit. The pointers refer into the caller's vector, which must not change during the
        // call.
        byPid.insert(p.pid, &p);
        if (p.unit.isEmpty() || p.unit == ownUnit)
            continue;
        const auto found = byUnit.find(p.unit);
        if (found != byUnit.end()) {
            // The unit's first process is the app's own.
            RunningApp& app = apps[*found];
            // Processes may come in any order, so the earliest start wins: pid 50 started at 900
            // gives way to pid 31 started at 400. Pid and start time must change together, as they
            // identify the process as a pair.
            if (p.startTime < app.startTime) {
                app.pid = p.pid;
                app.startTime = p.startTime;
            }
            continue;
        }
        if (spared.contains(p.unit))
            continue;
        const auto app = appOfUnit(p.unit);
        if (!app)
            continue;
        if (isDesktopPart(app->id, p.comm)) {
            // Sparing the unit, not just this process, keeps its helpers from being listed under
            // another process name.
            spared.insert(p.unit);
            continue;
        }
        byUnit.insert(p.unit, int(apps.size()));
        apps.append(RunningApp{p.pid, app->name, p.unit, p.startTime, app->icon});
    }

    // Windows whose process lives in no app unit are apps of their own.
    for (int pid : windowPids(windows)) {
        const ProcFs::Process* p = byPid.value(pid);
        if (pid == self || !p) // gone, or another user's
            continue;
        // The check for an empty own unit matters: without it, when this program has no unit, each
        // process without one would compare equal and be left out.
        if (byUnit.contains(p->unit) || spared.contains(p->unit) || (!ownUnit.isEmpty() && p->unit == ownUnit)
            || isDesktopPart({}, p->comm))
            continue;
        apps.append(RunningApp{pid, p->comm, QString(), p->startTime, QString()});
    }
    return apps;
}
