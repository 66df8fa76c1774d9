#pragma once

#include "platform/Setting.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Defaults;

// The care check-ins: which question is due now, one record per calendar
// day of what was asked and answered, the monster's replies, remarks about
// water, lunch or a break, and a line about yesterday for the morning
// greeting. Shows nothing and owns no timer. Main thread only.
class Care {
public:
    static constexpr const char* key = "halHatir";
    static inline const Setting<QJsonArray> setting{key, QJsonArray()};
    static constexpr int kKeptDays = 14;

    // In this order snoozes that ran out are looked at.
    enum class Topic { water, lunch, rest, sleep, mood, lateNight };
    static QString raw(Topic topic);

    struct Question {
        Topic topic = Topic::water;
        QString text;
        QStringList choices; // the answer is the pressed one's index
    };

    // What one calendar day holds.
    struct Day {
        QString date;
        int water = 0;
        std::optional<QDateTime> lastWater{};
        std::optional<bool> lunch{};
        std::optional<int> slept{}; // 0 well, 1 okay, 2 badly
        std::optional<int> mood{};  // 0 good, 1 okay, 2 tough
        int rests = 0;
        int asks = 0;
        std::optional<QDateTime> lastAsk{};
        QStringList asked{};             // topics shown, each once, first shown first
        QMap<QString, QDateTime> due{}; // topic → snoozed until

        bool wasAsked(Topic topic) const { return asked.contains(raw(topic)); }
        // Snoozed, and the snooze still runs.
        bool waiting(Topic topic, const QDateTime& now) const;
        QJsonObject toJson() const;
        // Nothing when a field is missing or of another type.
        static std::optional<Day> fromJson(const QJsonValue& value);
    };

    explicit Care(Defaults& defaults);

    // The user touched keyboard or mouse less than two minutes ago.
    static bool userIsHere(double idleSeconds);

    Day day(const QDateTime& now) const;
    std::optional<Day> yesterday(const QDateTime& now) const;
    // The question to show now; shown questions are told with didAsk.
    std::optional<Question> next(const QDateTime& now) const;
    Question question(Topic topic, const Day& today, const std::optional<Day>& yesterday) const;
    void didAsk(Topic topic, const QDateTime& now);
    // `choice` is none when the card was dismissed or timed out.
    std::optional<QString> answer(Topic topic, std::optional<int> choice, const QDateTime& now);
    QString drank(const QDateTime& now);
    std::optional<QString> heard(const QString& sentence, const QDateTime& now);
    std::optional<QString> morningLine(const QDateTime& now) const;
    // Once a minute, with the seconds since the last keyboard or mouse input.
    void tickMinute(double idleSeconds);
    int activeMinutes() const { return m_activeMinutes; }
    void setActiveMinutes(int minutes) { m_activeMinutes = minutes; }
    void reset();

private:
    QList<Day> days() const;
    void setDays(QList<Day> days);
    void update(const QDateTime& now, const std::function<void(Day&)>& change);
    void snooze(Topic topic, int minutes, const QDateTime& now);

    Defaults& m_defaults;
    int m_activeMinutes = 0;
};
