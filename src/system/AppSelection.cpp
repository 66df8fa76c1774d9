/*
 * Keeps the set of ticked apps as pairs of pid and start time, and answers questions about it
 * against whatever list the caller passes in. The set can hold apps that have since closed, so
 * prune should follow each refresh of the list for size to match what is shown.
 */
#include "system/AppSelection.h"

#include "base/Lang.h"
#include "system/SystemWatch.h"

void AppSelection::toggle(const RunningApp& app)
{
    const Key key = keyOf(app);
    // erase returns how many keys it removed, so 0 means the app was not ticked and has to be
    // added.
    if (!m_keys.erase(key))
        m_keys.insert(key);
}

bool AppSelection::allTicked(const QList<AppLoad>& apps) const
{
    if (apps.isEmpty())
        return false;
    for (const AppLoad& a : apps) {
        if (!isTicked(a.app))
            return false;
    }
    return true;
}

void AppSelection::toggleAll(const QList<AppLoad>& apps)
{
    // A partly ticked list gets fully ticked; a second call then clears it.
    if (allTicked(apps)) {
        m_keys.clear();
        return;
    }
    // Clearing first also drops keys of apps that are not in this list.
    m_keys.clear();
    for (const AppLoad& a : apps)
        m_keys.insert(keyOf(a.app));
}

QList<AppLoad> AppSelection::ticked(const QList<AppLoad>& apps) const
{
    QList<AppLoad> out;
    for (const AppLoad& a : apps) {
        if (isTicked(a.app))
            out << a;
    }
    return out;
}

void AppSelection::prune(const QList<AppLoad>& apps)
{
    std::set<Key> listed;
    for (const AppLoad& a : apps) {
        if (m_keys.count(keyOf(a.app)))
            listed.insert(keyOf(a.app));
    }
    m_keys = std::move(listed);
}

QString AppSelection::toggleAllTitle(bool allTicked)
{
    return allTicked ? L("Seçimi kaldır", "Deselect all") : L("Tümünü seç", "Select all");
}

QString AppSelection::summary(const QList<AppLoad>& ticked)
{
    if (ticked.isEmpty())
        return L("Kapatmak istediklerini seç", "Select apps to quit");
    quint64 memory = 0;
    for (const AppLoad& a : ticked)
        memory += a.memory;
    return QString::number(ticked.size()) + L(" uygulama seçili · ", " selected · ") + SystemWatch::size(memory);
}
