/*
 * Tells whether the timed desktop tidy should run now and records when it did. isDue() reads the
 * switch, the schedule and the last run from the settings and passes them to due(), which works on
 * its arguments alone. markRan() stores the moment that blocks a second run on the same local day;
 * until it is called, isDue() goes on answering yes for the rest of that day.
 */
#include "automation/ScheduledCleanup.h"

#include "platform/Defaults.h"

#include <algorithm>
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

bool on()
{
    return Defaults::standard().boolean(QLatin1String(onKey), false);
}

bool weekly()
{
    return Defaults::standard().boolean(QLatin1String(weeklyKey), false);
}

int weekday()
{
    const std::optional<qint64> day = Defaults::standard().integer(QLatin1String(weekdayKey));
    // An outside value is replaced, not clamped: a stored 9 gives 6, which is Friday.
    return day && *day >= 1 && *day <= 7 ? int(*day) : 6;
}

int minute()
{
    const std::optional<qint64> stored = Defaults::standard().integer(QLatin1String(minuteKey));
    // 1080 is 18:00, and 1439 is 23:59, the last minute a day can reach in due().
    return stored ? int(std::clamp<qint64>(*stored, 0, 1439)) : 1080;
}

std::optional<QDateTime> lastRun()
{
    const std::optional<double> seconds = Defaults::standard().number(QLatin1String(lastKey));
    // NaN or infinity has no defined conversion to an integer, so it counts as never run.
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(*seconds * 1000.0) + kReferenceMs, Qt::UTC);
}

bool due(const QDateTime& now, const std::optional<QDateTime>& last, bool weekly, int weekday, int minute,
         const QTimeZone& zone)
{
    const QDateTime here = now.toTimeZone(zone);
    const QTime time = here.time();
    // With minute 1080, 17:59 makes 1079 and is too early; 18:00 passes.
    if (time.hour() * 60 + time.minute() < minute)
        return false;
    if (weekly && weekdayOf(here.date()) != weekday)
        return false;
    if (!last)
        return true;
    // Calendar days are compared, not elapsed hours: a run at 23:50 yesterday does not hold back
    // today's.
    return last->toTimeZone(zone).date() != here.date();
}

bool isDue(const QDateTime& now)
{
    if (!on())
        return false;
    return due(now, lastRun(), weekly(), weekday(), minute(), QTimeZone::systemTimeZone());
}

void markRan(const QDateTime& now)
{
    Defaults::standard().set(QLatin1String(lastKey), double(now.toMSecsSinceEpoch() - kReferenceMs) / 1000.0);
}

} // namespace ScheduledCleanup
