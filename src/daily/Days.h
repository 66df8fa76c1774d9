#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// Calendar days as daily life keeps them: "yyyy-MM-dd" in the Gregorian
// calendar, in the computer's time zone unless told otherwise. Every day
// string of daily life is made here, so that the companion, the care
// records and the jobs always agree on what today is.
namespace Days {

QDate date(const QDateTime& moment, const QTimeZone& zone = QTimeZone::systemTimeZone());
QString string(const QDate& day);
QString string(const QDateTime& moment, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The day a day string names; nothing for any other text.
std::optional<QDate> parse(const QString& day);
// The Monday that starts the week of `day`.
QDate monday(const QDate& day);
// 1 = Sunday … 7 = Saturday.
int weekday(const QDate& day);
// The time of day and its hour, 0 to 23.
QTime time(const QDateTime& moment, const QTimeZone& zone = QTimeZone::systemTimeZone());
int hour(const QDateTime& moment, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace Days
