#pragma once

#include <QList>
#include <QString>

#include <functional>

// Launch steps: each at its place in the one launch order (the order of the
// running program's start), named for the log of launching. A step goes
// right after or before the step it names (after those placed there before
// it), else at its number `at`, lowest first.
class LaunchSteps {
public:
    struct LaunchPlace {
        int at = 0;
        QString after = {};
        QString before = {};
    };
    static LaunchPlace after(const QString& step) { return {.after = step}; }
    static LaunchPlace before(const QString& step) { return {.before = step}; }
    struct LaunchStep {
        int at;
        QString name;
        std::function<void()> run;
        QString after = {};
        QString before = {};
    };
    void addLaunchStep(int at, const QString& name, std::function<void()> run);
    void addLaunchStep(const LaunchPlace& place, const QString& name, std::function<void()> run);
    QList<LaunchStep> launchSteps() const;

private:
    QList<LaunchStep> m_launch;
};
