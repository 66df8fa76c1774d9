#include "main/views/LaunchSteps.h"

#include <QHash>

#include <algorithm>

void LaunchSteps::addLaunchStep(int at, const QString& name, std::function<void()> run)
{
    addLaunchStep(LaunchPlace{.at = at}, name, std::move(run));
}

void LaunchSteps::addLaunchStep(const LaunchPlace& place, const QString& name, std::function<void()> run)
{
    m_launch.append({place.at, name, std::move(run), place.after, place.before});
}

QList<LaunchSteps::LaunchStep> LaunchSteps::launchSteps() const
{
    QList<LaunchStep> steps;
    QList<LaunchStep> placed;
    for (const LaunchStep& step : m_launch)
        (step.after.isEmpty() && step.before.isEmpty() ? steps : placed).append(step);
    std::stable_sort(steps.begin(), steps.end(), [](const LaunchStep& a, const LaunchStep& b) { return a.at < b.at; });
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
            const LaunchStep& step = placed[i];
            const bool isAfter = !step.after.isEmpty();
            const qsizetype anchor = find(isAfter ? step.after : step.before);
            if (anchor < 0)
                continue;
            qsizetype at = anchor;
            if (isAfter) {
                const QString chain = chainOf.value(step.after, step.after);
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
    // A neighbour that never came: the step stays at its number.
    for (const LaunchStep& step : std::as_const(placed)) {
        const auto later = std::find_if(steps.begin(), steps.end(), [&step](const LaunchStep& s) { return s.at > step.at; });
        steps.insert(later, step);
    }
    return steps;
}
