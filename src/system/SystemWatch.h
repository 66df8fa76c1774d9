#pragma once

#include "platform/Setting.h"
#include "system/AppLoad.h"
#include "system/ProcFs.h"

#include "platform/SerialQueue.h"
#include "platform/WindowList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// How hard the user's open apps load the machine, and the strain alert:
// every 20 s while started, two strained checks in a row raise `onStrain`
// (at most once in 30 minutes). Samples run on "zumbak.sistem-izle".
class SystemWatch : public QObject {
    Q_OBJECT
public:
    // "sistemIzle": watching for strain, on unless switched off.
    static constexpr const char* enabledKey = "sistemIzle";
    static constexpr Setting<bool> enabledSetting{enabledKey, true};

    static constexpr int kCheckInterval = 20000; // ms
    static constexpr double kQuietPeriod = 1800; // s
    static constexpr double kHotCpu = 150;       // percent of one core
    static constexpr double kFullMemory = 0.95;
    static constexpr quint64 kHeavyMemory = 300000000; // bytes, for the app alert
    static constexpr double kHeavyCpu = 100;

    using Apps = std::function<QList<RunningApp>()>;

    // `apps` lists the open apps (default: AppFinder over `fs`, from the
    // same reading of the process table as the snapshot).
    explicit SystemWatch(ProcFs fs = ProcFs(), Apps apps = {}, QObject* parent = nullptr);
    ~SystemWatch() override;

    // The desktop's window list, through which the default app list finds
    // apps by their windows (unset: the session's).
    void useWindows(std::shared_ptr<WindowList> windows);

    // Called on the main thread with the memory in use and the heaviest app.
    std::function<void(double used, std::optional<AppLoad> heaviest)> onStrain;

    void start();
    void stop();
    // Blocks until the sampling queue has run what was queued before.
    void waitUntilIdle() { m_work.waitUntilIdle(); }
    bool isStarted() const { return m_timer != nullptr; }

    // Loads of the given apps (the open ones when none are given), largest
    // memory first. Snapshots of one watcher never overlap.
    QList<AppLoad> snapshot(std::optional<QList<RunningApp>> apps = std::nullopt);

    // One strain check of figures already measured (work queue or tests).
    void strainCheck(double used, int level, const QList<AppLoad>& loads);
    int strainedChecks() const { return m_strainedChecks; }

    // Always Turkish: the AI's system-status answer.
    QString report();

    static double memoryUsed();
    static int pressureLevel();
    // A byte count in memory units (base 1024).
    static QString size(quint64 bytes);

    // What the monster says on a strain. The UI shows `text` for `seconds`;
    // with `offersQuit` a click asks to quit `app` normally. The tip is
    // spoken only when speech bubbles are on and the monster is visible; the
    // app alert always.
    struct Relief {
        bool offersQuit = false;
        QString text;
        int seconds = 8;
        std::optional<AppLoad> app;
    };
    static Relief relief(double used, const std::optional<AppLoad>& heaviest);

    // Clocks: monotonic seconds for CPU rates, seconds since 1970 for the
    // quiet period. Tests set their own.
    void setClocks(std::function<double()> monotonic, std::function<double()> wall);

private:
    QList<AppLoad> takeSnapshot(const std::optional<QList<RunningApp>>& apps);
    void check();

    struct Sample {
        quint64 time;
        double at;
    };
    // What stays with a process (its unit) or changes as it runs (its
    // footprint: read again kFootprintBusyAge after the last reading once it
    // ran, else kFootprintAge after).
    struct Known {
        std::optional<QString> unit;
        std::optional<quint64> footprint;
        quint64 footprintCpu = 0;
        double footprintAt = 0;
    };
    using Key = std::pair<int, quint64>; // pid and start time: a reused pid is another process
    static constexpr double kFootprintBusyAge = 3; // s
    static constexpr double kFootprintAge = 10;    // s
    // Forgets the processes gone; fills in the units when asked.
    void remember(std::vector<ProcFs::Process>& table, bool units);
    quint64 footprintOf(const ProcFs::Process& p, double now);

    ProcFs m_fs;
    Apps m_apps;
    std::shared_ptr<WindowList> m_windows; // work queue
    QTimer* m_timer = nullptr;
    std::map<Key, Sample> m_lastCPU;
    std::map<Key, Known> m_known;
    int m_strainedChecks = 0;
    double m_lastAlert = -1e300;
    std::function<double()> m_monotonic;
    std::function<double()> m_wall;
    SerialQueue m_work{QStringLiteral("zumbak.sistem-izle")};
};
