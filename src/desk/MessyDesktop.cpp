/*
 * Lists the desktop's visible items and hands them over when there are enough of them and no pause
 * is running.
 */
#include "desk/MessyDesktop.h"

#include "belly/Store.h"

#include <QDir>

std::optional<QStringList> MessyDesktop::check(const QString& desktop, const QDateTime& now)
{
    // Exactly 10800 seconds after a nudge is still within the pause, as is a `now` earlier than
    // it.
    if (m_last && m_last->secsTo(now) <= kPauseSeconds)
        return std::nullopt;
    QDir dir(desktop);
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    QStringList items;
    // Files, folders and links alike; what the file manager hides is not seen.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (!Store::isHidden(path))
            items << path;
    }
    if (items.size() < kItems)
        return std::nullopt;
    m_last = now;
    return items;
}
