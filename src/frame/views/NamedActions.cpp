#include "frame/views/NamedActions.h"

#include <QtGlobal>

void NamedActions::addAction(const QString& name, Action action)
{
    m_actions.insert(name, std::move(action));
}

void NamedActions::dispatch(const QString& name, QAction* item) const
{
    const auto action = m_actions.constFind(name);
    if (action == m_actions.constEnd()) {
        // A name no module registered is a slip (or a module left out): said
        // loudly, never a silent no-op.
        qCritical("Actions: no module registered the action \"%s\"", qPrintable(name));
        return;
    }
    (*action)(item);
}
