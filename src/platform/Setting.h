#pragma once

#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

// One setting: its key and the value it has while nothing is stored (also
// what a stored value of the wrong type reads as). Declared once, next to
// its owner; every read and write goes through it, so no read site carries
// a fallback of its own.
template <typename T>
struct Setting {
    const char* key;
    T fallback;

    QString name() const { return QString::fromLatin1(key); }

    T read(const Defaults& settings) const { return find(settings).value_or(fallback); }

    // The value of the right type, stored or registered; nothing without
    // one (for readers to whom "never set" means something of its own).
    std::optional<T> find(const Defaults& settings) const
    {
        if constexpr (std::is_same_v<T, bool>)
            return settings.boolean(name());
        else if constexpr (std::is_same_v<T, QString>)
            return settings.string(name());
        else if constexpr (std::is_same_v<T, QStringList>)
            return settings.stringList(name());
        else if constexpr (std::is_same_v<T, QJsonArray>)
            return settings.array(name());
        else if constexpr (std::is_same_v<T, QJsonObject>)
            return settings.object(name());
        else if constexpr (std::is_same_v<T, QJsonValue>) {
            // A structured record, read by its own tolerant reader.
            const QJsonValue value = settings.value(name());
            return value.isUndefined() ? std::nullopt : std::optional<T>(value);
        } else if constexpr (std::is_integral_v<T>) {
            // Past the type's range reads as its nearest end, never wrapped.
            const std::optional<qint64> value = settings.integer(name());
            if (!value)
                return std::nullopt;
            return T(std::clamp<qint64>(*value, qint64(std::numeric_limits<T>::min()),
                                        qint64(std::numeric_limits<T>::max())));
        } else {
            const std::optional<double> value = settings.number(name());
            return value ? std::optional<T>(T(*value)) : std::nullopt;
        }
    }

    // Only what the user's file holds, registered defaults aside.
    bool isStored(const Defaults& settings) const { return settings.isStored(name()); }

    void write(Defaults& settings, const T& value) const
    {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
            settings.set(name(), qint64(value));
        else
            settings.set(name(), QJsonValue(value));
    }

    QJsonValue defaultValue() const
    {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
            return QJsonValue(qint64(fallback));
        else
            return QJsonValue(fallback);
    }
};
