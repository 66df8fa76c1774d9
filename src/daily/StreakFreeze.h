#pragma once

#include "platform/Setting.h"

#include <QString>

class Defaults;

// One missed day a week does not break the streak: the freeze, spent at
// most once per Monday-based week.
namespace StreakFreeze {

inline constexpr const char* weekKey = "seriDondurmaHafta"; // the Monday of the week it was last spent
inline const Setting<QString> week{weekKey, QString()};

// True unless this week's freeze is already spent.
bool available(const Defaults& defaults, const QString& thisMonday);
// The streak survives exactly one missed day, and only with the freeze.
inline bool keeps(int missed, bool available)
{
    return missed == 1 && available;
}

} // namespace StreakFreeze
