#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QAction;

// Named actions: menu items, shortcuts, settings buttons, voice commands and
// tests all dispatch by name; items whose action is missing are dimmed.
class NamedActions {
public:
    using Action = std::function<void(QAction* item)>;
    void addAction(const QString& name, Action action);
    bool handles(const QString& name) const { return m_actions.contains(name); }
    // A name nobody registered is refused loudly.
    void dispatch(const QString& name, QAction* item) const;
    void run(const QString& name) const { dispatch(name, nullptr); }

private:
    QHash<QString, Action> m_actions;
};
