/*
 * Measures the machine on a serial queue and publishes the figures on the main thread, where the
 * getters read them. The timer calls tick(), which runs sample() on the queue and hands its result
 * by value to publish(). The previous CPU and network counters belong to the queue and the
 * published members to the main thread, so neither side needs a lock. Rates compare two samples,
 * so the first one reports 0 for them.
 */
#include "system/SystemMonitor.h"

#include "base/Formats.h"
#include "base/Lang.h"
#include "platform/Paths.h"
#include "system/VolumeInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <memory>

struct SystemMonitor::Sample {
    QList<AppLoad> apps;
    double memory = 0;
    int level = 0;
    double cpu = 0;
    qint64 total = 0;
    qint64 free = 0;
    double down = 0;
    double up = 0;
    std::optional<int> battery;
    bool charging = false;
};

namespace {

// Appends, then drops the oldest values: the 61st pushes out the first.
void pushCapped(QList<double>& list, double value)
{
    list.append(value);
    if (list.size() > SystemMonitor::kHistory)
        list.remove(0, list.size() - SystemMonitor::kHistory);
}

} // namespace

SystemMonitor::SystemMonitor(ProcFs fs, SystemWatch::Apps apps, QString home, QObject* parent)
    : QObject(parent)
    , m_fs(fs)
    , m_home(std::move(home))
    , m_watch(std::make_unique<SystemWatch>(fs, std::move(apps)))
    , m_wall([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
{
}

SystemMonitor::~SystemMonitor()
{
    // The timer goes first so that no new pass is queued; the wait then covers passes that still
    // use this object.
    stop();
    m_queue.waitUntilIdle();
}

void SystemMonitor::setClock(std::function<double()> clock)
{
    // The watch gets copies before the next line moves the clock away. That swap runs on the queue
    // because sample() reads m_wall there.
    m_watch->setClocks(clock, clock);
    m_queue.sync([&] { m_wall = std::move(clock); });
}

void SystemMonitor::start()
{
    // A second start would otherwise leave the old timer running beside the new one.
    stop();
    m_diskFreeAtOpen = 0;
    tick();
    m_timer = new QTimer(this);
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &SystemMonitor::tick);
    m_timer->start();
}

void SystemMonitor::stop()
{
    delete m_timer;
    m_timer = nullptr;
}

void SystemMonitor::tick()
{
    // The destructor waits for the measuring, but a publish already posted to the main thread can
    // outlive the object, hence the guarded pointer.
    QPointer<SystemMonitor> self(this);
    m_queue.async([this, self] {
        const Sample s = sample();
        onMain([self, s] {
            if (self)
                self->publish(s);
        });
    });
}

void SystemMonitor::tickAndWait()
{
    Sample s;
    m_queue.sync([&] { s = sample(); });
    publish(s);
}

SystemMonitor::Sample SystemMonitor::sample()
{
    Sample s;
    s.apps = m_watch->snapshot();
    s.memory = m_fs.memoryUsed();
    s.level = m_fs.pressureLevel();

    if (const auto ticks = m_fs.cpuTicks()) {
        // Busy share of the ticks since the last sample: 150 busy of 600 passed gives 0.25.
        // Counters that stand still or go back leave 0.
        if (m_lastTicks && ticks->total > m_lastTicks->total && ticks->busy >= m_lastTicks->busy)
            s.cpu = std::min(1.0, double(ticks->busy - m_lastTicks->busy) / double(ticks->total - m_lastTicks->total));
        m_lastTicks = ticks;
    }

    const auto [total, free] = VolumeInfo::volume(m_home.isEmpty() ? Paths::home() : m_home);
    s.total = total;
    s.free = free;

    const auto [down, up] = m_fs.networkBytes();
    const double now = m_wall();
    if (m_lastNet) {
        // The floor of half a second keeps two close samples, or a clock set back, from inflating
        // the rate: 100000 bytes in 0.1 s count as 200000 per second.
        const double dt = std::max(0.5, now - m_lastNet->at);
        s.down = down >= m_lastNet->down ? double(down - m_lastNet->down) / dt : 0;
        s.up = up >= m_lastNet->up ? double(up - m_lastNet->up) / dt : 0;
    }
    m_lastNet = LastNet{down, up, now};

    const auto [battery, charging] = m_fs.batteryState();
    s.battery = battery;
    s.charging = charging;
    return s;
}

void SystemMonitor::publish(const Sample& s)
{
    // Zero means no baseline yet, so a sample with no free space leaves it open for the next one.
    if (m_diskFreeAtOpen == 0)
        m_diskFreeAtOpen = s.free;
    m_diskTotal = s.total;
    m_diskFree = s.free;
    pushCapped(m_diskFreeHistory, double(s.free) / 1e9);
    m_netDown = s.down;
    m_netUp = s.up;
    pushCapped(m_netHistory, s.down);
    m_battery = s.battery;
    m_charging = s.charging;
    m_memory = s.memory;
    m_cpu = s.cpu;
    m_pressure = s.level;
    m_apps = s.apps;
    m_sampled = true;
    pushCapped(m_memoryHistory, s.memory);
    pushCapped(m_cpuHistory, s.cpu);
    // Emitted last, so that listeners find the whole sample in place.
    emit changed();
}

QString SystemMonitor::speed(double rate)
{
    if (rate < 1000)
        return L("0 KB/sn", "0 KB/s");
    if (rate < 1000000)
        return num(rate / 1000, 0) + ' ' + L("KB/sn", "KB/s");
    return num(rate / 1000000, 1) + ' ' + L("MB/sn", "MB/s");
}
