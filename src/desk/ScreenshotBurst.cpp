/*
 * Gathers timestamped screenshots and offers those within the window together once there are
 * enough that were not offered before.
 */
#include "desk/ScreenshotBurst.h"

ScreenshotBurst::ScreenshotBurst(int count, double window)
    : m_count(count)
    , m_window(window)
{
}

std::optional<QStringList> ScreenshotBurst::add(const QStringList& shots, const QDateTime& now)
{
    for (const QString& shot : shots)
        m_shots.append({now, shot});
    const qint64 windowMs = qint64(m_window * 1000.0);
    m_shots.removeIf([&](const QPair<QDateTime, QString>& entry) { return entry.first.msecsTo(now) > windowMs; });
    QStringList fresh;
    for (const auto& [when, shot] : std::as_const(m_shots))
        if (!m_offered.contains(shot))
            fresh << shot;
    // Too few are not marked as offered, so they still count later: with a count of 5, three now
    // and two more within the window make a burst.
    if (fresh.size() < m_count)
        return std::nullopt;
    for (const QString& shot : std::as_const(fresh))
        m_offered.insert(shot);
    return fresh;
}
