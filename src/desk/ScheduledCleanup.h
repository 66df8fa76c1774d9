#pragma once

#include "platform/Setting.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The daily or weekly desktop tidy at a chosen minute of the day. The settings
// handed in are read afresh on every call.
namespace ScheduledCleanup {

inline constexpr const char* onKey = "zamanliTemizlik";
inline constexpr const char* weeklyKey = "zamanliHaftalik";
inline constexpr const char* weekdayKey = "zamanliGun";   // 1 = Sunday … 7 = Saturday
inline constexpr const char* minuteKey = "zamanliDakika"; // minute of the day
inline constexpr const char* lastKey = "zamanliSonCalisma"; // seconds since 2001-01-01 UTC

inline constexpr Setting<bool> onSetting{onKey, false};
inline constexpr Setting<bool> weeklySetting{weeklyKey, false};
// A weekday outside the week reads as Friday; a minute past either end of
// the day as that end. The settings row and the scheduler read the same.
inline constexpr Setting<int> weekdaySetting{weekdayKey, 6, {1, 7, OutOfRange::fallback}};
inline constexpr Setting<int> minuteSetting{minuteKey, 1080, {0, 1439, OutOfRange::clamp}};
inline constexpr Setting<double> lastSetting{lastKey, 0.0};

bool on(const Defaults& settings);
bool weekly(const Defaults& settings);
int weekday(const Defaults& settings);
int minute(const Defaults& settings);
std::optional<QDateTime> lastRun(const Defaults& settings);

// Pure: due from `minute` until the end of the day (of `weekday` when weekly),
// once per calendar day of `zone`.
bool due(const QDateTime& now, const std::optional<QDateTime>& last, bool weekly, int weekday,
         int minute, const QTimeZone& zone = QTimeZone::systemTimeZone());

// With the stored settings and the local time zone; false while off.
bool isDue(const Defaults& settings, const QDateTime& now);
void markRan(Defaults& settings, const QDateTime& now);

} // namespace ScheduledCleanup
