#pragma once

#include "daily/Job.h"
#include "platform/Setting.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

class Defaults;

// The stored list of scheduled jobs and when each one is due.
namespace Jobs {

inline constexpr const char* key = "zamanliIsler";
inline const Setting<QJsonArray> setting{key, QJsonArray()};

// A missing list, or one that does not read as a whole, is empty.
QList<Job> load(const Defaults& defaults);
void store(Defaults& defaults, const QList<Job>& jobs);

// Turkish weekday names from Sunday on.
const QStringList& dayNames();
// One line for a job, in Turkish whatever the interface language.
QString describe(const Job& job);

// The job is for today's weekday (or every day).
bool isToday(const Job& job, const QDateTime& now);
// For today, its minute has come, and it has not started today.
bool isDue(const Job& job, const QDateTime& now);
// The first due job in stored order.
std::optional<int> firstDue(const QList<Job>& jobs, const QDateTime& now);
// Today's jobs, whether they ran or not, earliest first.
QList<Job> today(const QList<Job>& jobs, const QDateTime& now);
// "%02d:%02d"
QString time(const Job& job);
// What the AI is asked when the job's time comes.
QString request(const Job& job);

} // namespace Jobs
