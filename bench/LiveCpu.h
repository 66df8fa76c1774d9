#pragma once

// For benchmarks of live widgets: the event loop run for a while, and the
// CPU this process uses per second of wall time meanwhile.

#include "CpuSeconds.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` or `ms` have passed; whether it is done.
inline bool until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        runFor(1);
    return done();
}

// CPU seconds per wall second over `seconds`.
inline double cpuPerSecond(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    return (cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}
