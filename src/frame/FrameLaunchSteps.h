#pragma once

#include "frame/LaunchStep.h"

// The root's launch steps, named here in the frame because modules below the
// root place their own steps beside them.
namespace FrameLaunchSteps {

inline constexpr LaunchStep registerDefaults{"registerDefaults"};
inline constexpr LaunchStep settingsBridge{"settingsBridge"};
inline constexpr LaunchStep monsterWindow{"monsterWindow"};
inline constexpr LaunchStep monsterShortcuts{"monsterShortcuts"};
inline constexpr LaunchStep frameObserver{"frameObserver"};
inline constexpr LaunchStep statusMenu{"statusMenu"};
inline constexpr LaunchStep telemetry{"telemetry"};
inline constexpr LaunchStep languageObserver{"languageObserver"};

} // namespace FrameLaunchSteps
