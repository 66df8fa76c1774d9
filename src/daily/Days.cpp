/*
 * Converts moments to calendar days and clock times in a given zone, and days to and from their
 * fixed text form. Moments pass through the zone first, since the same instant can fall on
 * different days in two zones.
 */
#include "daily/Days.h"

#include <QRegularExpression>

namespace Days {

QDate date(const QDateTime& moment, const QTimeZone& zone)
{
    return moment.toTimeZone(zone).date();
}

QString string(const QDate& day)
{
    // Digits and calendar fixed, whatever the user's locale.
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString string(const QDateTime& moment, const QTimeZone& zone)
{
    return string(date(moment, zone));
}

std::optional<QDate> parse(const QString& day)
{
    // The pattern checks only the shape; the validity test below rejects impossible days such as
    // February 30.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(day);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate parsed(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QDate monday(const QDate& day)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday moves back six days and Monday stays put.
    return day.addDays(1 - day.dayOfWeek());
}

int weekday(const QDate& day)
{
    // Turns Qt's numbering into Sunday first: Sunday 7 % 7 + 1 = 1, Saturday 6 % 7 + 1 = 7.
    return day.dayOfWeek() % 7 + 1;
}

QTime time(const QDateTime& moment, const QTimeZone& zone)
{
    return moment.toTimeZone(zone).time();
}

int hour(const QDateTime& moment, const QTimeZone& zone)
{
    return time(moment, zone).hour();
}

} // namespace Days
