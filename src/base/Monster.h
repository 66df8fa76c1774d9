#pragma once

#include "platform/Setting.h"

#include <QString>

class Defaults;

namespace Monster {
inline constexpr const char* nameKey = "zumbakAdi";
inline const Setting<QString> nameSetting{nameKey, QString()};
// The product's name, also the monster's when the user gave it none.
inline constexpr const char* productName = "Nomlet";
// Names (the monster's, the user's) go into every bubble and request: a
// stored one longer than this is cut, whole characters only.
inline constexpr qsizetype kMaxNameLength = 40;
QString boundedName(const QString& name);
// The user's name for the monster in `settings`, trimmed and bounded;
// "Nomlet" when empty.
QString name(const Defaults& settings);

// Turkish case endings, written after an apostrophe as they are after a
// proper name: in harmony with the name's last vowel, with a buffer
// consonant after a vowel, and "t" for "d" after a voiceless consonant
// (Nomlet'in, Pamuk'un, Ali'nin; Nomlet'te, Ali'de).
enum class Suffix { genitive, accusative, dative, locative, ablative };
QString withSuffix(const QString& name, Suffix suffix);
} // namespace Monster
