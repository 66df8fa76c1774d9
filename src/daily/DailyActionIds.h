/*
 * String constants whose text matches their identifiers, so code that refers to an action through
 * them shares one spelling, and a mistyped identifier fails to compile instead of naming an
 * unknown action at run time.
 */
#pragma once

// The named actions of daily life's module.
namespace DailyActionIds {

inline constexpr const char* toggleCare = "toggleCare";
inline constexpr const char* toggleFocus = "toggleFocus";
inline constexpr const char* endFocus = "endFocus";
inline constexpr const char* nap = "nap";
inline constexpr const char* wakeFromNap = "wakeFromNap";
inline constexpr const char* openWeeklyReport = "openWeeklyReport";
inline constexpr const char* openWeeklyCard = "openWeeklyCard";
inline constexpr const char* greetIfNewDay = "greetIfNewDay";
inline constexpr const char* careTick = "careTick";

} // namespace DailyActionIds
