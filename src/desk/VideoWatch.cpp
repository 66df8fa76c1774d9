/*
 * Decides once a second whether the focused app is the one keeping the screen awake. tick() reads
 * the active window and asks for the inhibitors; the answer goes through holders() and decide() to
 * counted(), which smooths single results into a steady state and calls onChange when that state
 * flips. m_asked marks a question still open, so checks do not overlap, and stop() clears it along
 * with the counts.
 */
#include "desk/VideoWatch.h"

#include "desk/RunningProcesses.h"
#include "frame/Timers.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Without a slash lastIndexOf() gives -1, so the whole text comes back; an empty path stays empty.
QString baseName(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The browser whose video runs in the engine's own helper processes, which
// live in the engine's folder and not in the browser's.
bool engineOfFrontBrowser(const VideoWatch::Front& front, const QString& path)
{
    if (!front.bundleId)
        return false;
    const bool browser = front.bundleId->startsWith(QLatin1String("org.gnome.Epiphany"));
    // Only the start of the versioned folder name is compared, so "/webkit2gtk-4.1/" and
    // "/webkitgtk-6.0/" both fit.
    const bool engine = path.contains(QLatin1String("/webkit2gtk-")) || path.contains(QLatin1String("/webkitgtk-"));
    return browser && engine;
}

// Ids given with or without the desktop file's ending, in any case.
QString appKey(const QString& id)
{
    // The ending is 8 characters long: "org.gnome.Totem.desktop" and "org.gnome.totem" both become
    // "org.gnome.totem".
    return (id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id).toLower();
}

bool sameApp(const QString& holder, const QString& front)
{
    // A front app without an id arrives here as an empty text, so without the first test two
    // unknown apps would count as the same.
    return !holder.isEmpty() && appKey(holder) == appKey(front);
}

} // namespace

VideoWatch::VideoWatch(std::shared_ptr<WindowList> windows, std::shared_ptr<ScreenInhibitors> inhibitors,
                       Timers& timers, QObject* parent)
    : QObject(parent)
    , m_windows(std::move(windows))
    , m_inhibitors(std::move(inhibitors))
    , m_timers(timers)
{
}

void VideoWatch::start()
{
    if (running())
        return;
    m_tick = new QObject(this);
    m_timers.schedule(QStringLiteral("videoWatch"), kTickMs, kTickMs, m_tick, [this] { tick(); });
}

void VideoWatch::stop()
{
    // An open check is a child of the tick, so it goes with it; the QPointer is then null and the
    // second delete does nothing.
    delete m_tick;
    delete m_asked;
    m_hits = 0;
    m_misses = 0;
    if (m_watching) {
        m_watching = false;
        if (onChange)
            onChange(false);
    }
}

void VideoWatch::tick()
{
    // The last check still waits for its answer: this one is not counted twice.
    if (m_asked)
        return;
    const std::optional<WindowList::Window> window = m_windows ? m_windows->active() : std::nullopt;
    const std::optional<Front> app = window ? front(*window) : std::nullopt;
    // No focused window, this program's own window or no inhibitor service all count as a miss, so
    // a running video state ends after two such ticks.
    if (!app || !m_inhibitors) {
        counted(false);
        return;
    }
    m_asked = new QObject(m_tick);
    // The front app is copied into the callback: the answer is judged against the app that was in
    // front when the question was asked.
    m_inhibitors->inhibitors(m_asked, [this, shown = *app](QList<ScreenInhibitors::Inhibitor> found) {
        // Cleared before counting, so checking() is already false when onChange runs.
        delete m_asked;
        counted(decide(shown, holders(found)));
    });
}

void VideoWatch::counted(bool playing)
{
    if (playing) {
        ++m_hits;
        m_misses = 0;
    } else {
        ++m_misses;
        m_hits = 0;
    }
    // Each result resets the opposite count. Hit, miss, hit, hit switches on at the fourth result,
    // and a single miss afterwards changes nothing.
    if (!m_watching && playing && m_hits >= 2) {
        m_watching = true;
        if (onChange)
            onChange(true);
    } else if (m_watching && m_misses >= 2) {
        m_watching = false;
        if (onChange)
            onChange(false);
    }
}

const QStringList& VideoWatch::ignoredNames()
{
    static const QStringList names = {"caffeinate", "amphetamine", "keepingyouawake", "theine", "lungo", "owly",
                                      "nomlet",
                                      // The keep-awake tools of this platform.
                                      "caffeine", "systemd-inhibit"};
    return names;
}

QList<VideoWatch::Holder> VideoWatch::holders(const QList<ScreenInhibitors::Inhibitor>& inhibitors)
{
    const int own = int(QCoreApplication::applicationPid());
    QList<Holder> out;
    for (const ScreenInhibitors::Inhibitor& in : inhibitors) {
        // A holder with process id 0 cannot be recognised as this program here; it is kept, and
        // decide() can still drop it by name.
        if (in.pid != 0 && in.pid == own)
            continue;
        Holder holder;
        holder.pid = in.pid;
        holder.path = RunningProcesses::path(in.pid);
        holder.name = in.reason + ' ' + baseName(holder.path);
        holder.appId = in.app;
        out << holder;
    }
    return out;
}

bool VideoWatch::decide(const Front& front, const QList<Holder>& holders)
{
    for (const Holder& holder : holders) {
        const QString name = (holder.name + ' ' + holder.appId).toLower();
        // The entries are lower case and may stand anywhere in the reason, the executable's name
        // or the app id, so "caffeine" also covers "caffeine-indicator".
        if (std::any_of(ignoredNames().begin(), ignoredNames().end(),
                        [&](const QString& ignored) { return name.contains(ignored); }))
            continue;
        if (holder.pid != 0 && holder.pid == front.pid)
            return true;
        if (holder.onBehalfOf && *holder.onBehalfOf == front.pid && front.pid != 0)
            return true;
        // The added slash keeps "/opt/app" from matching "/opt/app2/helper".
        if (front.bundlePath && !front.bundlePath->isEmpty() && holder.path.startsWith(*front.bundlePath + '/'))
            return true;
        if (engineOfFrontBrowser(front, holder.path))
            return true;
        // Services that do not name the process name the app instead.
        if (holder.pid == 0
            && (sameApp(holder.appId, front.bundleId.value_or(QString())) || sameApp(holder.appId, front.windowClass)))
            return true;
    }
    return false;
}

std::optional<VideoWatch::Front> VideoWatch::front(const WindowList::Window& window)
{
    if (window.pid != 0 && window.pid == int(QCoreApplication::applicationPid()))
        return std::nullopt;
    Front app;
    app.pid = window.pid;
    app.bundlePath = appFolder(RunningProcesses::path(window.pid));
    if (!window.appId.isEmpty())
        app.bundleId = window.appId;
    app.windowClass = window.className;
    return app;
}

std::optional<QString> VideoWatch::appFolder(const QString& executable)
{
    const qsizetype slash = executable.lastIndexOf('/');
    // Covers an unknown path (-1) and a program directly in the root folder (0).
    if (slash <= 0)
        return std::nullopt;
    const QString folder = executable.left(slash);
    // Folders that many programs share say nothing about which app a helper belongs to.
    static const QStringList shared = {"/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin",
                                       "/usr/games", "/usr/libexec", "/usr/lib", "/usr/local/lib", "/app/bin",
                                       "/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu"};
    // The last test also drops an app's private bin folder: /opt/tool/bin/tool gives nothing, so
    // only the other tests in decide() can match it.
    if (shared.contains(folder) || folder.endsWith(QLatin1String("/.local/bin")) || folder.endsWith(QLatin1String("/bin")))
        return std::nullopt;
    return folder;
}
