#include "frame/views/LaunchSteps.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>

void LaunchSteps::addLaunchStep(int at, LaunchStep name, std::function<void()> run)
{
    addLaunchStep(LaunchPlace{.at = at}, name, std::move(run));
}

void LaunchSteps::addLaunchStep(const LaunchPlace& place, LaunchStep name, std::function<void()> run)
{
    m_launch.append({place.at, name.name(), std::move(run), place.after, place.before});
}

QList<LaunchSteps::Step> LaunchSteps::launchSteps() const
{
    QList<Step> steps;
    QList<Step> placed;
    for (const Step& step : m_launch)
        (step.after.isNull() && step.before.isNull() ? steps : placed).append(step);
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    const auto find = [&steps](const QString& name) {
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (steps[i].name == name)
                return i;
        return qsizetype(-1);
    };
    // Each step placed by name goes beside its neighbour once that one is in
    // the order; the steps that follow one step, directly or through each
    // other, keep the order they were declared in.
    QHash<QString, QString> chainOf;
    while (!placed.isEmpty()) {
        bool moved = false;
        for (qsizetype i = 0; i < placed.size(); ++i) {
            const Step& step = placed[i];
            const bool isAfter = !step.after.isNull();
            const QString neighbour = (isAfter ? step.after : step.before).name();
            const qsizetype anchor = find(neighbour);
            if (anchor < 0)
                continue;
            qsizetype at = anchor;
            if (isAfter) {
                const QString chain = chainOf.value(neighbour, neighbour);
                for (++at; at < steps.size() && chainOf.value(steps[at].name) == chain;)
                    ++at;
                if (!step.name.isEmpty())
                    chainOf.insert(step.name, chain);
            }
            steps.insert(at, step);
            placed.removeAt(i--);
            moved = true;
        }
        if (!moved)
            break;
    }
    // A neighbour that never came: run first or last, the step would find
    // what it relies on not made yet. It is left out, loudly.
    for (const Step& step : std::as_const(placed)) {
        const bool isAfter = !step.after.isNull();
        qCritical("LaunchSteps: the step \"%s\" is placed %s \"%s\", a step no module added; it does not run",
                  qPrintable(step.name), isAfter ? "after" : "before",
                  qPrintable((isAfter ? step.after : step.before).name()));
    }
    return steps;
}
