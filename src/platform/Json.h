#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <optional>

// A JSON array of strings; nothing when the value is not an array or any
// element is not a string (a wrong type reads as absent).
inline std::optional<QStringList> jsonStringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}
