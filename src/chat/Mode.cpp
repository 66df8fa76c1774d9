/*
 * Converts a Mode to and from its stored JSON object and makes new ids; what toJson() writes,
 * fromJson() reads back as an equal Mode.
 */
#include "chat/Mode.h"

#include <QUuid>

QJsonObject Mode::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}, {"prompt", prompt}};
    if (builtin)
        o.insert("builtin", *builtin);
    return o;
}

std::optional<Mode> Mode::fromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    if (!value.isObject() || !o.value("id").isString() || !o.value("name").isString() || !o.value("prompt").isString())
        return std::nullopt;
    Mode mode{o.value("id").toString(), o.value("name").toString(), o.value("prompt").toString(), std::nullopt};
    const QJsonValue builtin = o.value("builtin");
    // Missing and null both mean a user's own mode; a value of another type rejects the whole
    // entry.
    if (builtin.isString())
        mode.builtin = builtin.toString();
    else if (!builtin.isUndefined() && !builtin.isNull())
        return std::nullopt;
    return mode;
}

QString Mode::freshID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
