#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <limits>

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

// A JSON number that is a whole number within the exact range of a double;
// nothing for any other value (a wrong type reads as absent).
inline std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

// The same, within the range of an int.
inline std::optional<int> jsonInt(const QJsonValue& value)
{
    const std::optional<qint64> n = jsonInteger(value);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}
