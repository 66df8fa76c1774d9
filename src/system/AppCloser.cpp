#include "system/AppCloser.h"

#include "base/Lang.h"
#include "system/AppFinder.h"

#include <QHash>
#include <QSet>

#include <unistd.h>

AppCloser::AppCloser(std::shared_ptr<WindowList> windows, ProcFs fs)
    : m_windows(std::move(windows))
    , m_fs(std::move(fs))
{
}

bool AppCloser::available() const
{
    return m_windows && m_windows->available();
}

QString AppCloser::unavailableReason()
{
    return L("Bu masaüstünde uygulamalara kapanma isteği gönderemiyorum (X11 yok).",
             "I can't ask apps to quit on this desktop (no X11).");
}

QList<quint32> AppCloser::windowsOf(const RunningApp& app) const
{
    const int self = ::getpid();
    if (!m_windows || app.pid <= 0 || app.pid == self)
        return {};
    // Only the user's own processes are read, so another user's never counts.
    const std::vector<ProcFs::Process> table = m_fs.processes(::getuid(), true);
    QHash<int, const ProcFs::Process*> byPid;
    for (const ProcFs::Process& p : table)
        byPid.insert(p.pid, &p);
    const ProcFs::Process* own = byPid.value(app.pid);
    if (!own || own->startTime != app.startTime || (!app.unit.isEmpty() && own->unit != app.unit))
        return {}; // gone, or its id now names another process
    const QString ownUnit = m_fs.unit(self);
    if (!app.unit.isEmpty() && app.unit == ownUnit)
        return {};
    const auto unitApp = app.unit.isEmpty() ? std::nullopt : AppFinder::appOfUnit(app.unit);
    if (AppFinder::isDesktopPart(unitApp ? unitApp->id : QString(), own->comm))
        return {};

    // As the app list counts them: an app unit's windows are all its
    // processes'; any other window is the app of its own process.
    QSet<int> members{app.pid};
    if (!app.unit.isEmpty()) {
        for (const ProcFs::Process& p : table) {
            if (p.unit == app.unit && p.pid != self)
                members.insert(p.pid);
        }
    }

    QList<quint32> ids;
    for (const WindowList::Window& w : m_windows->windows()) {
        if (members.contains(w.pid))
            ids << w.id;
    }
    return ids;
}

int AppCloser::close(const RunningApp& app)
{
    int asked = 0;
    for (quint32 id : windowsOf(app))
        asked += m_windows->close(id) ? 1 : 0;
    return asked;
}
