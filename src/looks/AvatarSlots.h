#pragma once

#include "looks/SavedAvatar.h"
#include "platform/Setting.h"

#include <QList>
#include <QString>

#include <optional>

class Defaults;

// The five numbered slots of saved avatars, stored as one JSON array of
// avatars or nulls under "kayitliAvatarlar".
namespace AvatarSlots {

inline constexpr const char* key = "kayitliAvatarlar";
inline const Setting<QJsonValue> setting{key, QJsonValue(QJsonValue::Undefined)};
inline constexpr int count = 5;

using Slots = QList<std::optional<SavedAvatar>>;

// Always five slots. An element that cannot be read empties its own slot
// only; unreadable data gives five empty slots; elements past the fifth are
// ignored.
Slots load(const Defaults& settings);
// Stores the slots as given (empty ones as null).
void save(const Slots& places, Defaults& settings);
Slots fromJson(const QByteArray& utf8);
QByteArray toJson(const Slots& places);

// Puts `avatar` into slot `index` (from 0), replacing what was there, saves
// all slots and returns the notice naming the slot.
QString store(Slots& places, int index, const SavedAvatar& avatar, Defaults& settings);
// Stores into the first empty slot; with none empty stores nothing and
// returns the notice that all slots are full.
QString storeInFreeSlot(Slots& places, const SavedAvatar& avatar, Defaults& settings);
// Empties slot `index` and saves all slots.
void clear(Slots& places, int index, Defaults& settings);

} // namespace AvatarSlots
