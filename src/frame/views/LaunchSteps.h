#pragma once

#include "frame/LaunchStep.h"

#include <QList>
#include <QString>

#include <functional>

// Launch steps: each at its place in the one launch order (the order of the
// running program's start), named for the log of launching. A step goes
// right after or before the step it names (after those placed there before
// it), else at its number `at`, lowest first. A step whose neighbour never
// came (a slip, or its owner is not in the program) does not run, and the
// log says so.
class LaunchSteps {
public:
    struct LaunchPlace {
        int at = 0;
        LaunchStep after = {};
        LaunchStep before = {};
    };
    static LaunchPlace after(LaunchStep step) { return {.after = step}; }
    static LaunchPlace before(LaunchStep step) { return {.before = step}; }
    struct Step {
        int at;
        QString name;
        std::function<void()> run;
        LaunchStep after = {};
        LaunchStep before = {};
    };
    // `name` unset: a step the log does not show.
    void addLaunchStep(int at, LaunchStep name, std::function<void()> run);
    void addLaunchStep(const LaunchPlace& place, LaunchStep name, std::function<void()> run);
    QList<Step> launchSteps() const;

private:
    QList<Step> m_launch;
};
