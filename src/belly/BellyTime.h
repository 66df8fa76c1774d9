#pragma once

#include <QDateTime>

// The belly's files keep dates as seconds since 2001-01-01 00:00:00 UTC, with
// a fractional part, so that older indexes keep reading.
namespace BellyTime {

inline constexpr qint64 kEpochOffsetMs = 978307200000LL; // 2001-01-01 in Unix milliseconds

inline double fromDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - kEpochOffsetMs) / 1000.0;
}

inline QDateTime toDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5)) + kEpochOffsetMs,
                                          Qt::UTC);
}

double now();

} // namespace BellyTime
