/*
 * Reports wakes from logind's signal or, when that cannot be connected, from a timer that compares
 * two clocks. The first watcher settles which source is used; both end in the same loop over the
 * watchers.
 */
#include "platform/SystemWake.h"

#include "platform/MainThread.h"

#include <QDBusConnectionInterface>
#include <QDateTime>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");

} // namespace

bool ClockJump::look(qint64 wallMs, qint64 monotonicMs)
{
    // If the wall clock moved 130000 ms and the monotonic one 10000 ms, the gap of 120000 exceeds
    // 90000 and counts as a wake. The first look has nothing to compare with and only records.
    const bool jumped = m_started && (wallMs - m_wall) - (monotonicMs - m_monotonic) > kLimitMs;
    m_started = true;
    m_wall = wallMs;
    m_monotonic = monotonicMs;
    return jumped;
}

LogindSystemWake::LogindSystemWake(QDBusConnection bus, int lookMs, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    m_monotonic.start();
    wallMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    monotonicMs = [this] { return m_monotonic.elapsed(); };
    m_look.setInterval(lookMs);
    connect(&m_look, &QTimer::timeout, this, &LogindSystemWake::lookAtClock);
}

bool LogindSystemWake::available() const
{
    return m_bus.isConnected() && m_bus.interface() && m_bus.interface()->isServiceRegistered(kService).value();
}

void LogindSystemWake::watch(QObject* guard, std::function<void()> woke)
{
    m_watchers.append(guarded(guard, std::move(woke)));
    // One source serves all watchers, so later calls only add to the list.
    if (m_connected || m_look.isActive())
        return;
    // Naming the service makes the bus deliver only what logind itself sends.
    if (available())
        m_connected = m_bus.connect(kService, QStringLiteral("/org/freedesktop/login1"),
                                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                    this, SLOT(prepareForSleep(bool)));
    if (!m_connected) {
        // Sets the starting point now, so that a sleep before the first tick is noticed.
        m_jump.look(wallMs(), monotonicMs());
        m_look.start();
    }
}

void LogindSystemWake::prepareForSleep(bool sleeping)
{
    // logind sends true before the sleep and false after it.
    if (!sleeping)
        woke();
}

void LogindSystemWake::lookAtClock()
{
    if (m_jump.look(wallMs(), monotonicMs()))
        woke();
}

void LogindSystemWake::woke()
{
    for (const auto& watcher : m_watchers)
        watcher();
}
