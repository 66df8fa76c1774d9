/*
 * Keeps scheduled jobs as a JSON array in the settings and works out which are meant for today and
 * which are due. Loading and storing go through the job's own JSON conversion, while the due
 * checks are pure functions of a job and the given moment. Nothing here marks a job as run: until
 * its last-run day is set to today, a due job stays due for the rest of that day.
 */
#include "daily/Jobs.h"

#include "daily/Days.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace {

int minuteOfDay(const Job& job)
{
    return job.hour * 60 + job.minute;
}

} // namespace

QJsonObject Job::toJson() const
{
    // Unset optional fields are left out rather than written as null; reading takes both as unset.
    QJsonObject o{{"name", name}, {"prompt", prompt}, {"hour", hour}, {"minute", minute}};
    if (weekday)
        o.insert("weekday", *weekday);
    if (lastRun)
        o.insert("lastRun", *lastRun);
    return o;
}

std::optional<Job> Job::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<int> hour = jsonInt(o.value("hour"));
    const std::optional<int> minute = jsonInt(o.value("minute"));
    if (!o.value("name").isString() || !o.value("prompt").isString() || !hour || !minute)
        return std::nullopt;
    Job job{o.value("name").toString(), o.value("prompt").toString(), *hour, *minute};
    const QJsonValue weekday = o.value("weekday");
    // An absent weekday means every day, but one that is present and unreadable rejects the job,
    // which would otherwise turn a weekly job into a daily one.
    if (!weekday.isUndefined() && !weekday.isNull()) {
        job.weekday = jsonInt(weekday);
        if (!job.weekday)
            return std::nullopt;
    }
    const QJsonValue lastRun = o.value("lastRun");
    if (!lastRun.isUndefined() && !lastRun.isNull()) {
        if (!lastRun.isString())
            return std::nullopt;
        job.lastRun = lastRun.toString();
    }
    return job;
}

namespace Jobs {

QList<Job> load(const Defaults& defaults)
{
    QList<Job> out;
    const std::optional<QJsonArray> stored = setting.find(defaults);
    if (!stored)
        return out;
    for (const QJsonValue& value : *stored) {
        const std::optional<Job> job = Job::fromJson(value);
        // One unreadable entry empties the whole result, including the jobs already collected, so
        // callers never see part of a list.
        if (!job)
            return {};
        out.append(*job);
    }
    return out;
}

void store(Defaults& defaults, const QList<Job>& jobs)
{
    QJsonArray out;
    for (const Job& job : jobs)
        out.append(job.toJson());
    setting.write(defaults, out);
}

const QStringList& dayNames()
{
    static const QStringList names = {"pazar",     "pazartesi", "salı",     "çarşamba",
                                      "perşembe",  "cuma",      "cumartesi"};
    return names;
}

QString time(const Job& job)
{
    return QString::asprintf("%02d:%02d", job.hour, job.minute);
}

QString describe(const Job& job)
{
    // Reading a job does not check the weekday's range, so the index is clamped: a stored 0 gives
    // the first name and 9 the last, instead of reading outside the list.
    const QString day = job.weekday ? "her " + dayNames().at(std::clamp(*job.weekday - 1, 0, 6)) : QStringLiteral("her gün");
    return job.name + " (" + day + " " + time(job) + "): " + job.prompt;
}

bool isToday(const Job& job, const QDateTime& now)
{
    return !job.weekday || *job.weekday == Days::weekday(Days::date(now));
}

bool isDue(const Job& job, const QDateTime& now)
{
    const QTime clock = Days::time(now);
    // A job that has never run has no last-run day, which compares unequal to today's string and
    // so counts as not started. The time test is "at or after": a 09:05 job is minute 545 and is
    // still due at 14:00, minute 840. After midnight the count restarts, so a 23:50 job missed
    // that evening is not due at 00:05.
    return isToday(job, now) && job.lastRun != Days::string(now)
           && minuteOfDay(job) <= clock.hour() * 60 + clock.minute();
}

std::optional<int> firstDue(const QList<Job>& jobs, const QDateTime& now)
{
    // Returns a position rather than a copy, so the caller can update that entry; it holds only
    // for the list passed in.
    for (int i = 0; i < jobs.size(); ++i)
        if (isDue(jobs[i], now))
            return i;
    return std::nullopt;
}

QList<Job> today(const QList<Job>& jobs, const QDateTime& now)
{
    QList<Job> out;
    for (const Job& job : jobs)
        if (isToday(job, now))
            out.append(job);
    // The stable sort keeps jobs set for the same minute in their stored order.
    std::stable_sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return minuteOfDay(a) < minuteOfDay(b); });
    return out;
}

QString request(const Job& job)
{
    return "Zamanlanmış iş (" + job.name
           + "). Kullanıcı şu an başında olmayabilir; soru sormadan en makul şekilde yap, sonunda ne yaptığını "
             "kısaca yaz: "
           + job.prompt;
}

} // namespace Jobs
