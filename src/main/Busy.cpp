/*
 * Keeps functions under names and calls them afresh on each question, so no answer is ever stored.
 */
#include "main/Busy.h"

void Busy::add(const QString& name, std::function<bool()> state)
{
    // An empty function is dropped, since calling it would throw.
    if (state)
        m_states[name].append(std::move(state));
}

bool Busy::is(const QString& name) const
{
    const auto found = m_states.constFind(name);
    if (found == m_states.constEnd())
        return false;
    // Several states may share a name; one that holds is enough.
    for (const auto& state : *found)
        if (state())
            return true;
    return false;
}

bool Busy::any(std::initializer_list<const char*> names) const
{
    for (const char* name : names)
        if (is(QString::fromLatin1(name)))
            return true;
    return false;
}

QStringList Busy::active() const
{
    QStringList names;
    for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it)
        if (is(it.key()))
            names.append(it.key());
    // QHash has no fixed order; sorting makes the list repeatable.
    names.sort();
    return names;
}
