#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

// The one answer to "may the monster take an initiative now?": modules
// register named states ("tour", "focus", "present", "chat", "speaking",
// "card", "demo", "video"…), and every speaker asks by name for the states
// that hold it back. A name nobody registered is never busy.
class Busy {
public:
    void add(const QString& name, std::function<bool()> state);
    bool is(const QString& name) const;
    bool any(std::initializer_list<const char*> names) const;
    // Every state that holds now, for logs and tests.
    QStringList active() const;

private:
    QHash<QString, QList<std::function<bool()>>> m_states;
};
