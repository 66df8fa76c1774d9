#pragma once

// Switches of daily life, read by the menu and the settings page.
namespace DailyKeys {

inline constexpr const char* careKey = "halHatirSor"; // care check-ins

} // namespace DailyKeys
