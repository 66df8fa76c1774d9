#pragma once

#include <QList>
#include <QString>

// An open app of the user: its own process, and the systemd unit it was
// started in ("app-….scope"), when it has one.
struct RunningApp {
    RunningApp() = default;
    RunningApp(int pid, QString name, QString unit, quint64 startTime, QString icon = {})
        : pid(pid)
        , name(std::move(name))
        , unit(std::move(unit))
        , startTime(startTime)
        , icon(std::move(icon))
    {
    }

    int pid = 0;
    QString name;
    QString unit;
    quint64 startTime = 0;
    QString icon; // a theme icon name or a path; empty for none
};

// One open app's load.
struct AppLoad {
    RunningApp app;
    QString name;         // "?" when it has none
    quint64 memory = 0;   // bytes, summed over its processes
    double cpu = 0;       // percent of one core since the previous snapshot
    quint64 main = 0;     // bytes of its own process
    int parts = 1;        // processes counted; 1 when none was
};
