/*
 * Turns the list of saved avatars into JSON text for the settings and back. Changes go through
 * store and clear, which edit the caller's list first and then write the whole list, so the two
 * stay in step. A slot is known only by its position, which is why an empty one is written as null
 * and not left out.
 */
#include "looks/AvatarSlots.h"

#include "base/Lang.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace AvatarSlots {

namespace {

Slots empty()
{
    return Slots(count);
}

} // namespace

Slots fromJson(const QByteArray& utf8)
{
    Slots out = empty();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return out;
    const QJsonArray array = doc.array();
    // A bad element loses its own slot, not its neighbours: the next save
    // would otherwise write the loss of all five back.
    for (int i = 0; i < count && i < array.size(); ++i)
        out[i] = SavedAvatar::fromJson(array.at(i));
    return out;
}

QByteArray toJson(const Slots& places)
{
    QJsonArray array;
    for (const auto& slot : places)
        array.append(slot ? QJsonValue(slot->toJson()) : QJsonValue(QJsonValue::Null));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Slots load(const Defaults& settings)
{
    // save writes a string holding the JSON text, but a plain array is accepted too and turned
    // into text, so that both take the same reader. A missing value is neither and gives empty
    // slots.
    const QJsonValue stored = setting.read(settings);
    if (stored.isString())
        return fromJson(stored.toString().toUtf8());
    if (stored.isArray())
        return fromJson(QJsonDocument(stored.toArray()).toJson(QJsonDocument::Compact));
    return empty();
}

void save(const Slots& places, Defaults& settings)
{
    setting.write(settings, QString::fromUtf8(toJson(places)));
}

QString store(Slots& places, int index, const SavedAvatar& avatar, Defaults& settings)
{
    if (index < 0 || index >= count)
        return QString();
    // A shorter list is filled up with empty slots first, since the assignment below needs the
    // index to exist.
    while (places.size() < count)
        places.append(std::nullopt);
    places[index] = avatar;
    save(places, settings);
    const QString n = QString::number(index + 1);
    return L("\\(n). yuvaya kaydedildi.", "Saved to slot \\(n).", {n});
}

QString storeInFreeSlot(Slots& places, const SavedAvatar& avatar, Defaults& settings)
{
    // A position past the end of a short list counts as free, so the size has to be tested first.
    // With slots 0 and 2 taken, the avatar goes into slot 1.
    for (int i = 0; i < count; ++i)
        if (i >= places.size() || !places[i])
            return store(places, i, avatar, settings);
    return L("Bütün yuvalar dolu. Birine sağ tıklayıp üzerine kaydet.",
             "All slots are full. Right-click one to overwrite it.");
}

void clear(Slots& places, int index, Defaults& settings)
{
    if (index < 0 || index >= places.size())
        return;
    places[index] = std::nullopt;
    save(places, settings);
}

} // namespace AvatarSlots
