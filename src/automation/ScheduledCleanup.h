#pragma once

#include "platform/Setting.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The daily or weekly desktop tidy at a chosen minute of the day. Settings
// are read afresh on every call.
namespace ScheduledCleanup {

inline constexpr const char* onKey = "zamanliTemizlik";
inline constexpr const char* weeklyKey = "zamanliHaftalik";
inline constexpr const char* weekdayKey = "zamanliGun";   // 1 = Sunday … 7 = Saturday
inline constexpr const char* minuteKey = "zamanliDakika"; // minute of the day
inline constexpr const char* lastKey = "zamanliSonCalisma"; // seconds since 2001-01-01 UTC

inline constexpr Setting<bool> onSetting{onKey, false};
inline constexpr Setting<bool> weeklySetting{weeklyKey, false};
inline constexpr Setting<int> weekdaySetting{weekdayKey, 6};
inline constexpr Setting<int> minuteSetting{minuteKey, 1080};

bool on();
bool weekly();
int weekday(); // 6 when absent or outside 1…7
int minute();  // 1080 when absent; clamped to 0…1439
std::optional<QDateTime> lastRun();

// Pure: due from `minute` until the end of the day (of `weekday` when weekly),
// once per calendar day of `zone`.
bool due(const QDateTime& now, const std::optional<QDateTime>& last, bool weekly, int weekday,
         int minute, const QTimeZone& zone = QTimeZone::systemTimeZone());

// With the stored settings and the local time zone; false while off.
bool isDue(const QDateTime& now);
void markRan(const QDateTime& now);

} // namespace ScheduledCleanup
