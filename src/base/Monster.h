#pragma once

#include <QString>

namespace Monster {
inline constexpr const char* nameKey = "zumbakAdi";
// The user's name for the monster, trimmed; "Nomlet" when empty.
QString name();
} // namespace Monster
