/*
 * Decides which care question is due and keeps the records it decides from, one per day, as a JSON
 * array in the defaults. Changes to a day go through update(), which reads the whole list, alters
 * today's record and writes the list back. next() only reads, so whoever shows its question must
 * call didAsk(), or the same question comes up again. The minutes of unbroken activity live in
 * memory alone and are fed by tickMinute().
 */
#include "daily/Care.h"

#include "belly/BellyTime.h"
#include "daily/Days.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QJsonArray>

#include <cmath>

namespace {

constexpr Care::Topic kTopics[] = {Care::Topic::water, Care::Topic::lunch, Care::Topic::rest,
                                   Care::Topic::sleep, Care::Topic::mood,  Care::Topic::lateNight};
// Limits for next(): six questions a day, at least 75 minutes between two of them, and two and a
// half hours between reminders to drink.
constexpr int kMaxAsks = 6;
constexpr qint64 kAskSpacingS = 4500;
constexpr qint64 kWaterEveryS = 9000;

QJsonValue seconds(const QDateTime& date)
{
    return BellyTime::fromDate(date);
}

// A present value of the wrong type spoils the whole record; null is absent.
template <typename T>
bool optional(const QJsonObject& o, const char* key, std::optional<T>& out,
              const std::function<std::optional<T>(const QJsonValue&)>& read)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    // A failed read leaves `out` empty, and that emptiness is what reports the wrong type to the
    // caller.
    out = read(v);
    return out.has_value();
}

std::optional<QDateTime> moment(const QJsonValue& v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return BellyTime::toDate(v.toDouble());
}

std::optional<bool> boolean(const QJsonValue& v)
{
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

} // namespace

// These words are saved in `asked` and as the keys of `due`. Changing one would cut the stored
// records off from their topic.
QString Care::raw(Topic topic)
{
    switch (topic) {
    case Topic::water:
        return QStringLiteral("water");
    case Topic::lunch:
        return QStringLiteral("lunch");
    case Topic::rest:
        return QStringLiteral("rest");
    case Topic::sleep:
        return QStringLiteral("sleep");
    case Topic::mood:
        return QStringLiteral("mood");
    case Topic::lateNight:
        break;
    }
    return QStringLiteral("lateNight");
}

// ---------------------------------------------------------------- the day's record

bool Care::Day::waiting(Topic topic, const QDateTime& now) const
{
    // The snooze is over at the very moment it names, which matches the `<=` in next(): a stored
    // snooze is either waiting or run out, never both.
    const auto until = due.constFind(raw(topic));
    return until != due.constEnd() && now < *until;
}

QJsonObject Care::Day::toJson() const
{
    QJsonObject o{{"date", date}, {"water", water}, {"rests", rests}, {"asks", asks},
                  {"asked", QJsonArray::fromStringList(asked)}};
    QJsonObject snoozes;
    for (auto it = due.constBegin(); it != due.constEnd(); ++it)
        snoozes.insert(it.key(), seconds(it.value()));
    o.insert("due", snoozes);
    // Unanswered fields are left out instead of written as null; fromJson() reads their absence as
    // no answer.
    if (lastWater)
        o.insert("lastWater", seconds(*lastWater));
    if (lunch)
        o.insert("lunch", *lunch);
    if (slept)
        o.insert("slept", *slept);
    if (mood)
        o.insert("mood", *mood);
    if (lastAsk)
        o.insert("lastAsk", seconds(*lastAsk));
    return o;
}

std::optional<Care::Day> Care::Day::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<int> water = jsonInt(o.value("water"));
    const std::optional<int> rests = jsonInt(o.value("rests"));
    const std::optional<int> asks = jsonInt(o.value("asks"));
    if (!o.value("date").isString() || !water || !rests || !asks || !o.value("asked").isArray()
        || !o.value("due").isObject())
        return std::nullopt;
    Day day;
    day.date = o.value("date").toString();
    day.water = *water;
    day.rests = *rests;
    day.asks = *asks;
    for (const QJsonValue& topic : o.value("asked").toArray()) {
        if (!topic.isString())
            return std::nullopt;
        day.asked.append(topic.toString());
    }
    const QJsonObject snoozes = o.value("due").toObject();
    // One unreadable time rejects the whole day, and through days() the whole list.
    for (auto it = snoozes.constBegin(); it != snoozes.constEnd(); ++it) {
        const std::optional<QDateTime> until = moment(it.value());
        if (!until)
            return std::nullopt;
        day.due.insert(it.key(), *until);
    }
    const bool fine = optional<QDateTime>(o, "lastWater", day.lastWater, moment)
                      && optional<bool>(o, "lunch", day.lunch, boolean)
                      && optional<int>(o, "slept", day.slept, jsonInt)
                      && optional<int>(o, "mood", day.mood, jsonInt)
                      && optional<QDateTime>(o, "lastAsk", day.lastAsk, moment);
    if (!fine)
        return std::nullopt;
    return day;
}

// ---------------------------------------------------------------- storage

Care::Care(Defaults& defaults)
    : m_defaults(defaults)
{
}

bool Care::userIsHere(double idleSeconds)
{
    return idleSeconds < 120;
}

QList<Care::Day> Care::days() const
{
    QList<Day> out;
    const std::optional<QJsonArray> stored = setting.find(m_defaults);
    if (!stored)
        return out;
    for (const QJsonValue& value : *stored) {
        std::optional<Day> day = Day::fromJson(value);
        // One bad record spoils the list: start afresh rather than guess.
        if (!day)
            return {};
        out.append(*day);
    }
    return out;
}

void Care::setDays(QList<Day> days)
{
    // Drops from the front, where the oldest records are, since update() appends. Of 15 records,
    // mid(1) keeps the last 14.
    if (days.size() > kKeptDays)
        days = days.mid(days.size() - kKeptDays);
    QJsonArray out;
    for (const Day& day : days)
        out.append(day.toJson());
    setting.write(m_defaults, out);
}

void Care::update(const QDateTime& now, const std::function<void(Day&)>& change)
{
    QList<Day> all = days();
    Day today = day(now);
    change(today);
    // Removing every record of today before appending keeps the day single and last in the list,
    // the order setDays() relies on when it trims.
    all.removeIf([&](const Day& d) { return d.date == today.date; });
    all.append(today);
    setDays(all);
}

Care::Day Care::day(const QDateTime& now) const
{
    const QString date = Days::string(now);
    for (const Day& day : days())
        if (day.date == date)
            return day;
    // A day without a record starts empty and is not stored until update() writes it.
    Day fresh;
    fresh.date = date;
    return fresh;
}

std::optional<Care::Day> Care::yesterday(const QDateTime& now) const
{
    const QString date = Days::string(Days::date(now).addDays(-1));
    for (const Day& day : days())
        if (day.date == date)
            return day;
    return std::nullopt;
}

void Care::reset()
{
    setting.clear(m_defaults);
    m_activeMinutes = 0;
}

// ---------------------------------------------------------------- what to ask

std::optional<Care::Question> Care::next(const QDateTime& now) const
{
    const Day today = day(now);
    // Yesterday's record is looked up only when a question has been picked.
    const auto ask = [&](Topic topic) -> std::optional<Question> { return question(topic, today, yesterday(now)); };
    if (today.asks >= kMaxAsks)
        return std::nullopt;
    if (today.lastAsk && today.lastAsk->secsTo(now) < kAskSpacingS)
        return std::nullopt;
    // A snooze that ran out comes before every time window.
    for (Topic topic : kTopics) {
        // Neither the hour nor wasAsked() is checked here, so a snoozed topic can come a second
        // time in a day. didAsk() removes the entry, which keeps it from coming up over and over.
        const auto until = today.due.constFind(raw(topic));
        if (until != today.due.constEnd() && *until <= now)
            return ask(topic);
    }
    const int hour = Days::hour(now);
    if (hour <= 3 && !today.wasAsked(Topic::lateNight))
        return ask(Topic::lateNight);
    if (hour >= 8 && hour <= 11 && !today.wasAsked(Topic::sleep))
        return ask(Topic::sleep);
    // Not limited to once a day: it holds as long as the count stays at 90 or more and no rest
    // snooze is running.
    if (m_activeMinutes >= 90 && !today.waiting(Topic::rest, now))
        return ask(Topic::rest);
    // When lunch is already settled, these hours fall through to the water question.
    if (hour >= 12 && hour <= 15) {
        if (!today.lunch && !today.wasAsked(Topic::lunch))
            return ask(Topic::lunch);
    } else if (hour >= 18 && hour <= 22) {
        if (!today.mood && !today.wasAsked(Topic::mood))
            return ask(Topic::mood);
        // At 22 only the mood question may still come. Together with the branch below this keeps
        // the water reminder between 10:00 and 21:59.
        if (hour == 22)
            return std::nullopt;
    } else if (hour < 10 || hour > 21) {
        return std::nullopt;
    }

    if (today.waiting(Topic::water, now))
        return std::nullopt;
    std::optional<QDateTime> since = today.lastWater;
    if (!since) {
        if (!today.wasAsked(Topic::water))
            return ask(Topic::water);
        // Water was asked about but no glass was noted, so the wait counts from the latest
        // question on whatever topic.
        since = today.lastAsk;
    }
    // After a glass at 10:00 the reminder is due from 12:30.
    if (!since || since->secsTo(now) >= kWaterEveryS)
        return ask(Topic::water);
    return std::nullopt;
}

// Must run when the question is shown, before answer(): it clears the topic's snooze and would
// otherwise wipe out the one answer() has just set.
void Care::didAsk(Topic topic, const QDateTime& now)
{
    update(now, [&](Day& day) {
        day.asks += 1;
        day.lastAsk = now;
        if (!day.wasAsked(topic))
            day.asked.append(raw(topic));
        day.due.remove(raw(topic));
    });
}

void Care::snooze(Topic topic, int minutes, const QDateTime& now)
{
    // Replaces an earlier snooze of the same topic. The multiplication is done in 64 bits, so a
    // large number of minutes can't overflow an int.
    update(now, [&](Day& day) { day.due.insert(raw(topic), now.addSecs(qint64(minutes) * 60)); });
}

void Care::tickMinute(double idleSeconds)
{
    // Between 120 and 300 seconds the count stands still: a short pause adds nothing but doesn't
    // end the stretch. Only more than five idle minutes do.
    if (idleSeconds > 300)
        m_activeMinutes = 0;
    else if (idleSeconds < 120)
        m_activeMinutes += 1;
}
