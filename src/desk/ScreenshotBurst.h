#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Counts screenshots for the "one PDF" offer: at least `count` of them,
// reported within `window` seconds and not part of an earlier offer, make
// a burst. Each one takes part in at most one burst.
class ScreenshotBurst {
public:
    explicit ScreenshotBurst(int count = 5, double window = 600.0);

    // Records `shots` at `now`, forgets those older than the window (one
    // exactly `window` old stays), and returns the burst when there is one.
    std::optional<QStringList> add(const QStringList& shots, const QDateTime& now = QDateTime::currentDateTimeUtc());

    int count() const { return m_count; }
    double window() const { return m_window; }

private:
    QList<QPair<QDateTime, QString>> m_shots;
    QSet<QString> m_offered;
    int m_count;
    double m_window;
};
