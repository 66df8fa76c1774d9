#pragma once

#include "platform/Defaults.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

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

    T read(const Defaults& settings) const
    {
        if constexpr (std::is_same_v<T, bool>)
            return settings.boolean(name()).value_or(fallback);
        else if constexpr (std::is_same_v<T, QString>)
            return settings.string(name()).value_or(fallback);
        else if constexpr (std::is_same_v<T, QStringList>)
            return settings.stringList(name()).value_or(fallback);
        else if constexpr (std::is_integral_v<T>)
            return T(settings.integer(name()).value_or(qint64(fallback)));
        else
            return T(settings.number(name()).value_or(double(fallback)));
    }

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
