#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A scheduled AI job: an instruction the AI carries out at a time of day,
// every day or on one weekday.
struct Job {
    QString name;
    QString prompt;
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    std::optional<int> weekday{};  // 1 = Sunday … 7 = Saturday; none: every day
    std::optional<QString> lastRun{}; // the day it last started

    QJsonObject toJson() const;
    // Nothing unless name, prompt, hour and minute are there with their types.
    static std::optional<Job> fromJson(const QJsonValue& value);
    bool operator==(const Job&) const = default;
};
