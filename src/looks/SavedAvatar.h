#pragma once

#include "mascot/Look.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One saved outfit: a skin id with a whole look and when it was stored.
struct SavedAvatar {
    QString skin;
    Look look;
    QDateTime date;

    bool operator==(const SavedAvatar&) const = default;

    // "skin", "look" and "date" (seconds since 2001-01-01 UTC), all required;
    // the look is read by its tolerant reader.
    static std::optional<SavedAvatar> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};
