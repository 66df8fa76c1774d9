#pragma once

#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

// What a number outside a setting's range becomes, read from a hand-edited
// or damaged file or handed to a write: the nearest end of the range, or the
// setting's fallback.
enum class OutOfRange { clamp, fallback };

template <typename T>
struct SettingRange {
    T low = std::numeric_limits<T>::lowest();
    T high = std::numeric_limits<T>::max();
    OutOfRange outside = OutOfRange::clamp;

    // The value a reader sees for `value`; nothing means the fallback.
    std::optional<T> valid(T value) const
    {
        if (low == std::numeric_limits<T>::lowest() && high == std::numeric_limits<T>::max())
            return value; // no range declared
        if constexpr (std::is_floating_point_v<T>)
            if (std::isnan(value))
                return std::nullopt;
        if (value >= low && value <= high)
            return value;
        if (outside == OutOfRange::fallback)
            return std::nullopt;
        return std::clamp(value, low, high);
    }
};

struct NoSettingRange {};

template <typename T>
inline constexpr bool isSettingNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <typename T>
using SettingRangeOf = std::conditional_t<isSettingNumber<T>, SettingRange<T>, NoSettingRange>;

// The one place that turns typed values into stored ones and back. Only the
// typed setting and the setting family reach the file through it.
class SettingAccess {
    template <typename>
    friend struct Setting;
    template <typename>
    friend struct SettingFamily;

    template <typename T>
    static std::optional<T> find(const Defaults& settings, const QString& key, const SettingRangeOf<T>& range)
    {
        if constexpr (std::is_same_v<T, bool>)
            return settings.boolean(key);
        else if constexpr (std::is_same_v<T, QString>)
            return settings.string(key);
        else if constexpr (std::is_same_v<T, QStringList>)
            return settings.stringList(key);
        else if constexpr (std::is_same_v<T, QJsonArray>)
            return settings.array(key);
        else if constexpr (std::is_same_v<T, QJsonObject>)
            return settings.object(key);
        else if constexpr (std::is_same_v<T, QJsonValue>) {
            // A structured record, read by its own tolerant reader.
            const QJsonValue value = settings.value(key);
            return value.isUndefined() ? std::nullopt : std::optional<T>(value);
        } else if constexpr (std::is_integral_v<T>) {
            // Past the type's range reads as its nearest end, never wrapped.
            const std::optional<qint64> value = settings.integer(key);
            if (!value)
                return std::nullopt;
            return range.valid(T(std::clamp<qint64>(*value, qint64(std::numeric_limits<T>::min()),
                                                     qint64(std::numeric_limits<T>::max()))));
        } else {
            const std::optional<double> value = settings.number(key);
            return value ? range.valid(T(*value)) : std::nullopt;
        }
    }

    template <typename T>
    static void write(Defaults& settings, const QString& key, const T& value, const T& fallback,
                      const SettingRangeOf<T>& range)
    {
        if constexpr (isSettingNumber<T>)
            // What is stored is what a reader would see.
            settings.set(key, json(range.valid(value).value_or(fallback)));
        else
            settings.set(key, json(value));
    }

    static void clear(Defaults& settings, const QString& key) { settings.remove(key); }

    template <typename T>
    static QJsonValue json(const T& value)
    {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
            return QJsonValue(qint64(value));
        else if constexpr (std::is_floating_point_v<T>)
            return QJsonValue(double(value));
        else if constexpr (std::is_same_v<T, QStringList>)
            return QJsonArray::fromStringList(value);
        else
            return QJsonValue(value);
    }
};

// One setting: its key, the value it has while nothing is stored (also what
// a stored value of the wrong type reads as) and, for a number, the range it
// must lie in. Declared once, next to its owner; every read and write goes
// through it, so no read site carries a fallback or a range check of its own.
template <typename T>
struct Setting {
    const char* key;
    T fallback;
    SettingRangeOf<T> range = {};

    QString name() const { return QString::fromLatin1(key); }

    T read(const Defaults& settings) const { return find(settings).value_or(fallback); }

    // The valid value of the right type, stored or registered; nothing
    // without one (for readers to whom "never set" means something of its own).
    std::optional<T> find(const Defaults& settings) const { return SettingAccess::find<T>(settings, name(), range); }

    // Only what the user's file holds, registered defaults aside.
    bool isStored(const Defaults& settings) const { return settings.isStored(name()); }

    // A number outside the range is stored as a reader would see it.
    void write(Defaults& settings, const T& value) const
    {
        SettingAccess::write<T>(settings, name(), value, fallback, range);
    }

    // Back to the fallback: the file no longer holds the key.
    void clear(Defaults& settings) const { SettingAccess::clear(settings, name()); }

    QJsonValue defaultValue() const { return SettingAccess::json(fallback); }
};

// Settings whose keys are made at run time: a fixed prefix and a suffix
// such as a file kind. The one door for them; every member is read and
// written as one typed setting would be.
template <typename T>
struct SettingFamily {
    const char* prefix;
    T fallback;
    SettingRangeOf<T> range = {};

    QString key(const QString& suffix) const { return QLatin1String(prefix) + suffix; }

    T read(const Defaults& settings, const QString& suffix) const
    {
        return find(settings, suffix).value_or(fallback);
    }
    std::optional<T> find(const Defaults& settings, const QString& suffix) const
    {
        return SettingAccess::find<T>(settings, key(suffix), range);
    }
    void write(Defaults& settings, const QString& suffix, const T& value) const
    {
        SettingAccess::write<T>(settings, key(suffix), value, fallback, range);
    }
    void clear(Defaults& settings, const QString& suffix) const { SettingAccess::clear(settings, key(suffix)); }
};
