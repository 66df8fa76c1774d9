/*
 * Decides whether the planned tidy should run now. isDue() gathers the stored settings and passes
 * them to due(), which depends on its arguments alone. markRan() has to follow a run, since
 * isDue() otherwise stays true for the rest of that day.
 */
#include "desk/ScheduledCleanup.h"

#include "platform/Defaults.h"

#include <cmath>

namespace {

constexpr qint64 kReferenceMs = 978307200000LL; // 2001-01-01 00:00:00 UTC in Unix milliseconds

// 1 = Sunday … 7 = Saturday.
int weekdayOf(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Saturday 6 % 7 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

namespace ScheduledCleanup {

bool on(const Defaults& settings)
{
    return onSetting.read(settings);
}

bool weekly(const Defaults& settings)
{
    return weeklySetting.read(settings);
}

int weekday(const Defaults& settings)
{
    return weekdaySetting.read(settings);
}

int minute(const Defaults& settings)
{
    return minuteSetting.read(settings);
}

std::optional<QDateTime> lastRun(const Defaults& settings)
{
    const std::optional<double> seconds = lastSetting.find(settings);
    // Infinity and NaN have no integer value, so converting them below would be undefined.
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(*seconds * 1000.0) + kReferenceMs, Qt::UTC);
}

bool due(const QDateTime& now, const std::optional<QDateTime>& last, bool weekly, int weekday, int minute,
         const QTimeZone& zone)
{
    const QDateTime here = now.toTimeZone(zone);
    const QTime time = here.time();
    // With 1080 the tidy is due from 18:00 on; 17:59 is 1079 and too early.
    if (time.hour() * 60 + time.minute() < minute)
        return false;
    if (weekly && weekdayOf(here.date()) != weekday)
        return false;
    if (!last)
        return true;
    // Calendar dates count, not hours: a run at 23:50 does not hold back one due at 00:10.
    return last->toTimeZone(zone).date() != here.date();
}

bool isDue(const Defaults& settings, const QDateTime& now)
{
    if (!on(settings))
        return false;
    return due(now, lastRun(settings), weekly(settings), weekday(settings), minute(settings),
               QTimeZone::systemTimeZone());
}

void markRan(Defaults& settings, const QDateTime& now)
{
    lastSetting.write(settings, double(now.toMSecsSinceEpoch() - kReferenceMs) / 1000.0);
}

} // namespace ScheduledCleanup
