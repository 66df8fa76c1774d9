#pragma once

#include "system/AppLoad.h"

#include <QList>
#include <QString>

#include <set>
#include <utility>

// The apps ticked on the machine page. Each is known by its process and
// that process's start time, so a process id the system hands to a new
// process is never taken for a ticked app; apps that left the list drop out.
class AppSelection {
public:
    using Key = std::pair<int, quint64>;
    static Key keyOf(const RunningApp& app) { return {app.pid, app.startTime}; }

    bool isTicked(const RunningApp& app) const { return m_keys.count(keyOf(app)) > 0; }
    // A click on a row: in when it was out, out when it was in.
    void toggle(const RunningApp& app);
    // The list is not empty and every app of it is ticked.
    bool allTicked(const QList<AppLoad>& apps) const;
    // "Select all" ticks every listed app; "Deselect all" none.
    void toggleAll(const QList<AppLoad>& apps);
    // The ticked apps, in list order.
    QList<AppLoad> ticked(const QList<AppLoad>& apps) const;
    // Keeps only the listed apps.
    void prune(const QList<AppLoad>& apps);
    void clear() { m_keys.clear(); }
    int size() const { return int(m_keys.size()); }

    static QString toggleAllTitle(bool allTicked);
    // "2 selected · 1.4 GB", or the hint while none is ticked.
    static QString summary(const QList<AppLoad>& ticked);

private:
    std::set<Key> m_keys;
};
