#pragma once

#include <QString>
#include <QTime>

class QWidget;
class SettingsView;

// The settings page's "When?" row of the scheduled tidy: every day or
// every week, the weekday and the time; shown while the tidy is on.
QWidget* cleanupTimeRow(SettingsView& page);

namespace CleanupTime {
// The scheduled tidy's minute of the day and the time it shows.
int minuteOfDay(const QTime& time);
// An invalid time for a minute outside the day.
QTime timeOfMinute(int minute);
// 1 = Sunday … 7 = Saturday in the interface language; any other number
// as itself.
QString weekdayName(int number);
} // namespace CleanupTime
