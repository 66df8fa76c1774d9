#pragma once

#include "platform/Setting.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Defaults;
struct WeekReport;

// The small game beside everything else: experience points and five
// levels, a daily streak with one freeze a week, the days spent together
// and the week's tallies. Every value lives in the settings and is read
// afresh on each access. Main thread only.
class Companion {
public:
    static constexpr const char* xpKey = "yoldasPuan";
    static constexpr const char* streakKey = "yoldasSeri";
    static constexpr const char* bestStreakKey = "yoldasEnIyiSeri";
    static constexpr const char* daysKey = "yoldasGunSayisi";
    static constexpr const char* lastDayKey = "yoldasSonGun";
    static constexpr const char* weekKey = "yoldasHafta";
    static constexpr const char* lastWeekKey = "yoldasGecenHafta";
    static constexpr const char* reportKey = "yoldasKarneBekliyor";
    static constexpr Setting<int> xpSetting{xpKey, 0};
    static constexpr Setting<int> streakSetting{streakKey, 0};
    static constexpr Setting<int> bestStreakSetting{bestStreakKey, 0};
    static constexpr Setting<int> daysSetting{daysKey, 0};
    static inline const Setting<QString> lastDaySetting{lastDayKey, QString()};
    static inline const Setting<QJsonValue> weekSetting{weekKey, QJsonValue(QJsonValue::Undefined)};
    static inline const Setting<QJsonValue> lastWeekSetting{lastWeekKey, QJsonValue(QJsonValue::Undefined)};
    static constexpr Setting<bool> reportSetting{reportKey, false};

    // One week's tallies, stored as a JSON object of exactly these keys.
    struct Week {
        QString start; // its Monday, a day string
        qint64 files = 0;
        qint64 bytes = 0;
        qint64 rescues = 0;
        qint64 outputs = 0;
        qint64 chats = 0;
        qint64 jobs = 0;
        QStringList activeDays{};

        static Week empty(const QString& start) { return Week{start}; }
        // Anything happened (the bytes alone do not count).
        bool active() const;
        QJsonObject toJson() const;
        // Nothing unless every key is there with its type.
        static std::optional<Week> fromJson(const QJsonValue& value);
        bool operator==(const Week&) const = default;
    };

    struct CheckIn {
        bool newDay = false;
        int missed = 0;
        bool operator==(const CheckIn&) const = default;
    };

    // The points from which each level starts; level n is entry n - 1.
    static constexpr std::array<int, 5> levels = {0, 60, 200, 500, 1200};
    // A level's name in the interface language.
    static QString levelName(int level);

    using Clock = std::function<QDateTime()>;

    explicit Companion(Defaults& defaults, Clock clock = {});

    // Unset: the system clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    int xp() const;
    void setXp(int xp);
    int level() const;
    QString levelName() const { return levelName(level()); }
    // From this level's threshold towards the next one; 1 at the top.
    double progress() const;
    // Calls onLevelUp once with the final level when the level rose.
    void add(int points);

    int streak() const;
    int bestStreak() const;
    int daysTogether() const;
    // The last new-day check-in kept the streak with the week's freeze.
    bool freezeUsed() const { return m_freezeUsed; }
    void setFreezeUsed(bool used) { m_freezeUsed = used; }
    bool freezeAvailable() const;
    // Once a day counts: the streak, the days together, the week's active
    // days and the day's points.
    CheckIn checkIn();

    // The running week; reading never rolls it over.
    Week week() const;
    void setWeek(const Week& week);
    std::optional<Week> lastWeek() const;
    void setLastWeek(const std::optional<Week>& week);
    bool reportPending() const;
    void setReportPending(bool pending);

    // What the others report.
    void ate(int files, qint64 bytes);
    void rescued();
    void madeOutput();
    void chatted();
    void ranJob();

    // Opens the weekly report card on last week, unless `current` or no
    // finished week is stored, and clears the pending flag whichever it shows.
    void showReport(bool current);

    std::function<void(int level, const QString& name)> onLevelUp;
    // Shows a report card; installed by the card's owner.
    std::function<void(const WeekReport& report)> openReport;

private:
    QDateTime now() const;
    QString thisMonday() const;
    void rollWeekIfNeeded();
    void tally(qint64 Week::*counter, int points);
    int integer(const Setting<int>& count) const;

    Defaults& m_defaults;
    Clock m_clock;
    bool m_freezeUsed = false;
};
