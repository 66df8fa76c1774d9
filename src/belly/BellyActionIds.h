#pragma once

// The named actions of the belly's module ("spitLast", bound to a shortcut
// by the frame, is named there).
namespace BellyActionIds {

inline constexpr const char* eatDesktop = "eatDesktop";
inline constexpr const char* spitAll = "spitAll";
inline constexpr const char* restoreEverything = "restoreEverything";
inline constexpr const char* saveLayoutNow = "saveLayoutNow";
inline constexpr const char* restoreLayoutNow = "restoreLayoutNow";
inline constexpr const char* safety = "safety";
inline constexpr const char* showSafety = "showSafety";

} // namespace BellyActionIds
