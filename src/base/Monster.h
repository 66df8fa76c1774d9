#pragma once

#include <QString>

namespace Monster {
inline constexpr const char* nameKey = "zumbakAdi";
// Names (the monster's, the user's) go into every bubble and request: a
// stored one longer than this is cut, whole characters only.
inline constexpr qsizetype kMaxNameLength = 40;
QString boundedName(const QString& name);
// The user's name for the monster, trimmed and bounded; "Nomlet" when empty.
QString name();
} // namespace Monster
