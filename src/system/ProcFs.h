#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

// The kernel's figures of the machine, read from /proc and /sys. Both roots
// can be moved, so that tests read fixture trees.
class ProcFs {
public:
    // Memory pressure levels, as the strain rules count them.
    static constexpr int kPressureNormal = 1;
    static constexpr int kPressureWarning = 2;
    static constexpr int kPressureCritical = 4;
    // Share of the last 10 s (percent) in which some task waited for memory
    // (warning), or all did (critical).
    static constexpr double kWarningSomeAvg10 = 10.0;
    static constexpr double kCriticalFullAvg10 = 10.0;

    explicit ProcFs(QString procRoot = QStringLiteral("/proc"), QString sysRoot = QStringLiteral("/sys"));

    QString procRoot() const { return m_proc; }

    struct CpuTicks {
        quint64 busy = 0;
        quint64 total = 0;
    };
    // All cores together: busy is user, nice, system, irq, softirq and
    // steal; total adds idle and iowait (as top counts them).
    std::optional<CpuTicks> cpuTicks() const;

    // (MemTotal − MemAvailable) / MemTotal in 0…1, as free shows it; 0 when
    // unreadable.
    double memoryUsed() const;
    quint64 memoryTotal() const; // bytes; 0 when unreadable

    // 1, 2 or 4 from /proc/pressure/memory; 0 when unreadable.
    int pressureLevel() const;

    // Bytes received and sent by every interface but the loopback.
    std::pair<quint64, quint64> networkBytes() const;

    // Percent (0…100) and charging of the first battery of the machine
    // (not a device's, such as a mouse's); none without one.
    std::pair<std::optional<int>, bool> batteryState() const;

    struct Process {
        int pid = 0;
        int ppid = 0;
        quint64 startTime = 0; // clock ticks after boot: tells a reused pid apart
        quint64 cpuNs = 0;     // user + system time
        uid_t uid = 0;
        QString comm;
        QString unit; // filled by processes(true)
    };
    std::vector<int> pids() const;
    std::optional<Process> process(int pid) const;
    // Every process of the given user, in pid order, with its unit when asked.
    std::vector<Process> processes(uid_t uid, bool withUnits) const;
    // The last part of its cgroup path ("app-….scope"), or empty.
    QString unit(int pid) const;
    // Proportional set size (smaps_rollup), else resident size (statm).
    quint64 footprint(int pid) const;

    static QByteArray readFile(const QString& path, int limit = 65536);

private:
    QString m_proc;
    QString m_sys;
};
