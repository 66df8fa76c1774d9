/*
 * Keeps a list of conditions for each state name and calls them afresh on every query, so no
 * answer is cached. Names are checked both when a condition is added and when a state is asked
 * for; a state holds as soon as one of its conditions returns true.
 */
#include "frame/Busy.h"

#include <QtGlobal>

namespace {

// A name that is no state is a typing slip: said loudly, never silently
// "not busy" in one place and registered in another.
bool checked(const QString& name)
{
    if (Busy::known(name))
        return true;
    qCritical("Busy: \"%s\" is not a busy state", qPrintable(name));
    return false;
}

} // namespace

bool Busy::known(const QString& name)
{
    for (const BusyState& state : states)
        if (name == QLatin1String(state.name))
            return true;
    return false;
}

void Busy::add(BusyState state, std::function<bool()> when)
{
    const QString name = QString::fromLatin1(state.name);
    // An empty function is dropped here, because calling it later in holds would throw.
    if (checked(name) && when)
        m_states[name].append(std::move(when));
}

bool Busy::is(BusyState state) const
{
    const QString name = QString::fromLatin1(state.name);
    return checked(name) && holds(name);
}

bool Busy::holds(const QString& name) const
{
    const auto found = m_states.constFind(name);
    if (found == m_states.constEnd())
        return false;
    for (const auto& state : *found)
        if (state())
            return true;
    return false;
}

bool Busy::any(std::initializer_list<BusyState> states) const
{
    for (const BusyState& state : states)
        if (is(state))
            return true;
    return false;
}

QStringList Busy::active() const
{
    QStringList names;
    // The keys came in through add, so they need no second check; the hash has no fixed order,
    // hence the sort.
    for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it)
        if (holds(it.key()))
            names.append(it.key());
    names.sort();
    return names;
}
