#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// When the desktop holds many items the monster offers to tidy it, at most
// once every three hours. This is the rule; the module says and asks.
class MessyDesktop {
public:
    static constexpr int kItems = 25;
    static constexpr qint64 kPauseSeconds = 10800;

    // One check at `now`: the visible items of `desktop` when they are
    // enough for a nudge, which then starts the pause; nothing otherwise.
    // A failed listing or too few items leave the pause as it was.
    std::optional<QStringList> check(const QString& desktop, const QDateTime& now);

    std::optional<QDateTime> lastNudge() const { return m_last; }

private:
    std::optional<QDateTime> m_last; // none: the distant past
};
