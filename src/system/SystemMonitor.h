#pragma once

#include "system/AppLoad.h"
#include "system/ProcFs.h"
#include "system/SystemWatch.h"

#include "platform/SerialQueue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The live figures behind the machine page: sampled every 1.5 s on
// "zumbak.mac-izle" while the page is on screen, published on the main
// thread with the last 60 values of each chart.
class SystemMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kInterval = 1500; // ms
    static constexpr int kHistory = 60;

    // `home` is the folder whose volume is measured (default: the home folder).
    explicit SystemMonitor(ProcFs fs = ProcFs(), SystemWatch::Apps apps = {}, QString home = QString(),
                           QObject* parent = nullptr);
    ~SystemMonitor() override;

    // Published state (main thread).
    double memory() const { return m_memory; }
    double cpu() const { return m_cpu; }
    int pressure() const { return m_pressure; }
    const QList<AppLoad>& apps() const { return m_apps; }
    const QList<double>& memoryHistory() const { return m_memoryHistory; }
    const QList<double>& cpuHistory() const { return m_cpuHistory; }
    qint64 diskFree() const { return m_diskFree; }
    qint64 diskTotal() const { return m_diskTotal; }
    const QList<double>& diskFreeHistory() const { return m_diskFreeHistory; }
    // The free space of the first sample since the page came on screen:
    // the trend row says what changed during this visit.
    qint64 diskFreeAtOpen() const { return m_diskFreeAtOpen; }
    double netDown() const { return m_netDown; }
    double netUp() const { return m_netUp; }
    const QList<double>& netHistory() const { return m_netHistory; }
    std::optional<int> battery() const { return m_battery; }
    bool charging() const { return m_charging; }
    // Whether a sample has been published: an empty app list then means none.
    bool sampled() const { return m_sampled; }

    // The desktop's window list, for finding apps by their windows.
    void useWindows(std::shared_ptr<WindowList> windows) { m_watch->useWindows(std::move(windows)); }

    // A fresh visit: the change in free space counts again from its first
    // sample; the histories stay.
    void start();
    void stop();
    bool isStarted() const { return m_timer != nullptr; }

    // One sampling pass: measured on the queue, published on the main thread.
    void tick();
    // The same, returning once it has been published (call on the main thread).
    void tickAndWait();

    static QString speed(double bytesPerSecond);

    // Seconds, for the network and CPU rates; tests set their own clock.
    void setClock(std::function<double()> clock);

signals:
    void changed();

private:
    struct Sample;
    Sample sample();
    void publish(const Sample& s);

    ProcFs m_fs;
    QString m_home;
    std::unique_ptr<SystemWatch> m_watch;
    std::function<double()> m_wall;

    double m_memory = 0;
    double m_cpu = 0;
    int m_pressure = 1;
    QList<AppLoad> m_apps;
    QList<double> m_memoryHistory, m_cpuHistory, m_diskFreeHistory, m_netHistory;
    qint64 m_diskFree = 0;
    qint64 m_diskTotal = 0;
    qint64 m_diskFreeAtOpen = 0;
    double m_netDown = 0;
    double m_netUp = 0;
    std::optional<int> m_battery;
    bool m_charging = false;
    bool m_sampled = false;

    // Queue only.
    struct LastNet {
        quint64 down, up;
        double at;
    };
    std::optional<LastNet> m_lastNet;
    std::optional<ProcFs::CpuTicks> m_lastTicks;

    QTimer* m_timer = nullptr;
    SerialQueue m_queue{QStringLiteral("zumbak.mac-izle")};
};
