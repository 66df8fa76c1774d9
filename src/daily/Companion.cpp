/*
 * Keeps the points, level, streak and weekly counts of life with the monster, all in the defaults.
 * Values are read from there at each call, so a write is seen at once by the next getter. The
 * counted actions follow one order: roll the week over if a new one has begun, store the change in
 * the running week, then add the points, which may call onLevelUp. checkIn() does its work once a
 * day and also settles the streak.
 */
#include "daily/Companion.h"

#include "base/Lang.h"
#include "daily/Days.h"
#include "daily/StreakFreeze.h"
#include "daily/WeekReport.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// The JSON keys of the counters. Their order must match `fields` in Week::fromJson(), and their
// spelling the keys in toJson().
const char* const kCounters[] = {"files", "bytes", "rescues", "outputs", "chats", "jobs"};

} // namespace

// ---------------------------------------------------------------- the week

bool Companion::Week::active() const
{
    // A mere check-in makes a week active, through its day. Bytes are not looked at.
    return files + rescues + outputs + chats + jobs > 0 || !activeDays.isEmpty();
}

QJsonObject Companion::Week::toJson() const
{
    return QJsonObject{
        {"start", start},     {"files", files}, {"bytes", bytes}, {"rescues", rescues},
        {"outputs", outputs}, {"chats", chats}, {"jobs", jobs},   {"activeDays", QJsonArray::fromStringList(activeDays)},
    };
}

std::optional<Companion::Week> Companion::Week::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // The start names the report card's file: only a real day string is one.
    if (!o.value("start").isString() || !Days::parse(o.value("start").toString()) || !o.value("activeDays").isArray())
        return std::nullopt;
    Week week{o.value("start").toString()};
    // Paired with kCounters by index, so a counter added to one list needs its partner in the
    // other and a new loop limit.
    qint64 Week::*const fields[] = {&Week::files, &Week::bytes, &Week::rescues,
                                    &Week::outputs, &Week::chats, &Week::jobs};
    for (int i = 0; i < 6; ++i) {
        const std::optional<qint64> n = jsonInteger(o.value(kCounters[i]));
        // A missing counter rejects the week instead of counting as 0.
        if (!n)
            return std::nullopt;
        week.*fields[i] = *n;
    }
    for (const QJsonValue& day : o.value("activeDays").toArray()) {
        if (!day.isString())
            return std::nullopt;
        week.activeDays.append(day.toString());
    }
    return week;
}

// ---------------------------------------------------------------- the companion

QString Companion::levelName(int level)
{
    // Any number outside 1 to 4 gets the last name, 0 included.
    switch (level) {
    case 1:
        return L("Yavru", "Baby");
    case 2:
        return L("Minik", "Little");
    case 3:
        return L("Tombik", "Chubby");
    case 4:
        return L("Usta", "Expert");
    default:
        return L("Efsane", "Legend");
    }
}

Companion::Companion(Defaults& defaults, Clock clock)
    : m_defaults(defaults)
    , m_clock(std::move(clock))
{
}

QDateTime Companion::now() const
{
    // Without a clock of its own it uses the system's local time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString Companion::thisMonday() const
{
    return Days::string(Days::monday(Days::date(now())));
}

int Companion::integer(const Setting<int>& count) const
{
    return count.read(m_defaults);
}

int Companion::xp() const
{
    return integer(xpSetting);
}

void Companion::setXp(int xp)
{
    xpSetting.write(m_defaults, xp);
}

int Companion::level() const
{
    const int points = xp();
    int level = 1;
    // levels[i] holds the points where level i + 1 begins, in rising order. Were they 0, 100 and
    // 300, then 150 points would be level 2. Level 1 needs no test.
    for (int i = 1; i < int(levels.size()); ++i)
        if (points >= levels[i])
            level = i + 1;
    return level;
}

double Companion::progress() const
{
    const int current = level();
    // The last level has no next threshold; going on would read past the end of `levels`.
    if (current >= int(levels.size()))
        return 1.0;
    const int from = levels[current - 1];
    // The share of the way from this level's threshold to the next. With thresholds 100 and 300,
    // 150 points give 50 / 200 = 0.25.
    return double(xp() - from) / double(levels[current] - from);
}

void Companion::add(int points)
{
    const int before = level();
    setXp(xp() + points);
    const int after = level();
    // The points are stored before the call. A jump over several levels is reported once, with the
    // highest.
    if (after > before && onLevelUp)
        onLevelUp(after, levelName(after));
}

int Companion::streak() const
{
    return integer(streakSetting);
}

int Companion::bestStreak() const
{
    return integer(bestStreakSetting);
}

int Companion::daysTogether() const
{
    return integer(daysSetting);
}

bool Companion::freezeAvailable() const
{
    return StreakFreeze::available(m_defaults, thisMonday());
}

Companion::CheckIn Companion::checkIn()
{
    const QDate todayDate = Days::date(now());
    const QString today = Days::string(todayDate);
    const std::optional<QString> last = lastDaySetting.find(m_defaults);
    // A second call on the same day changes nothing and earns nothing.
    if (last == today)
        return {false, 0};

    int missed = 0;
    if (last) {
        const std::optional<QDate> lastDate = Days::parse(*last);
        // A day in the future (the clock was set back) misses nothing.
        if (lastDate)
            missed = std::max<qint64>(lastDate->daysTo(todayDate) - 1, 0);
    }
    const QString monday = Days::string(Days::monday(todayDate));
    const int stored = streak();
    // Only an existing streak can use up the freeze; a first check-in leaves it alone.
    if (last && stored >= 1) {
        m_freezeUsed = StreakFreeze::keeps(missed, StreakFreeze::available(m_defaults, monday));
        if (m_freezeUsed)
            StreakFreeze::week.write(m_defaults, monday);
    } else {
        m_freezeUsed = false;
    }

    // Missed days never add to the streak. From 6 with days missed, a freeze gives 7 and no freeze
    // gives 1.
    const int newStreak = !last || (missed > 0 && !m_freezeUsed) ? 1 : stored + 1;
    streakSetting.write(m_defaults, newStreak);
    bestStreakSetting.write(m_defaults, std::max(newStreak, bestStreak()));
    daysSetting.write(m_defaults, daysTogether() + 1);
    lastDaySetting.write(m_defaults, today);

    // Rolled first, so that today is noted in the new week and not in the one just ended.
    rollWeekIfNeeded();
    Week running = week();
    if (!running.activeDays.contains(today)) {
        running.activeDays.append(today);
        setWeek(running);
    }
    // From 11 points on the first day up to 30 from a streak of 20 on. It comes last, so onLevelUp
    // finds the streak and the week already stored.
    add(10 + std::min(newStreak, 20));
    return {true, missed};
}

Companion::Week Companion::week() const
{
    // An absent or unreadable week reads as an empty one that starts this Monday.
    return Week::fromJson(weekSetting.read(m_defaults)).value_or(Week::empty(thisMonday()));
}

void Companion::setWeek(const Week& week)
{
    weekSetting.write(m_defaults, week.toJson());
}

std::optional<Companion::Week> Companion::lastWeek() const
{
    return Week::fromJson(lastWeekSetting.read(m_defaults));
}

void Companion::setLastWeek(const std::optional<Week>& week)
{
    if (week)
        lastWeekSetting.write(m_defaults, week->toJson());
    else
        lastWeekSetting.clear(m_defaults);
}

bool Companion::reportPending() const
{
    return reportSetting.read(m_defaults);
}

void Companion::setReportPending(bool pending)
{
    reportSetting.write(m_defaults, pending);
}

void Companion::rollWeekIfNeeded()
{
    const QString monday = thisMonday();
    const Week running = week();
    if (running.start == monday)
        return;
    // A week in which nothing happened leaves the last one standing.
    if (running.active()) {
        setLastWeek(running);
        setReportPending(true);
    }
    // Runs for an idle week too; otherwise its old start would remain and the new counts would
    // land in it.
    setWeek(Week::empty(monday));
}

// Adds one to the counter the member pointer names. The week is read after the roll, since a copy
// taken earlier would write last week back over the new one.
void Companion::tally(qint64 Week::*counter, int points)
{
    rollWeekIfNeeded();
    Week running = week();
    running.*counter += 1;
    setWeek(running);
    add(points);
}

void Companion::ate(int files, qint64 bytes)
{
    rollWeekIfNeeded();
    Week running = week();
    running.files += files;
    running.bytes += bytes;
    setWeek(running);
    // Two points a file, capped at 30: 3 files earn 6, and from 15 files on the reward stays the
    // same.
    add(std::min(2 * files, 30));
}

void Companion::rescued()
{
    tally(&Week::rescues, 15);
}

void Companion::madeOutput()
{
    tally(&Week::outputs, 20);
}

void Companion::chatted()
{
    tally(&Week::chats, 3);
}

void Companion::ranJob()
{
    tally(&Week::jobs, 5);
}

void Companion::showReport(bool current)
{
    const WeekReport report = WeekReport::of(*this, current);
    // The pending mark goes even if no openReport is set, and before the report opens, so the
    // handler already finds it cleared.
    setReportPending(false);
    if (openReport)
        openReport(report);
}
