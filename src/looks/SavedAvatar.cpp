/*
 * Reads and writes one saved avatar as a JSON object, its date given as seconds from a fixed UTC
 * moment. Reading yields no avatar at all when a member is missing or of the wrong kind.
 */
#include "looks/SavedAvatar.h"

#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

namespace {

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

std::optional<SavedAvatar> SavedAvatar::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue skin = o.value(QLatin1String("skin"));
    const QJsonValue look = o.value(QLatin1String("look"));
    const QJsonValue date = o.value(QLatin1String("date"));
    if (!skin.isString() || !look.isObject() || !date.isDouble())
        return std::nullopt;
    const std::optional<Look> worn = Look::fromJson(look.toObject());
    if (!worn)
        return std::nullopt;
    // The negated comparison below also turns away NaN. Seconds under 1e14 make less than 1e17
    // milliseconds, which fits a qint64; 1.5 seconds become 1500.
    const double seconds = date.toDouble();
    // Beyond what a date can hold (and what JSON could not have meant).
    if (!(std::abs(seconds) < 1e14))
        return std::nullopt;
    return SavedAvatar{skin.toString(), *worn, referenceDate().addMSecs(qint64(seconds * 1000.0))};
}

QJsonObject SavedAvatar::toJson() const
{
    // An invalid date is written as 0 and so reads back as the reference date itself.
    const double seconds = date.isValid() ? double(referenceDate().msecsTo(date)) / 1000.0 : 0.0;
    return {{QStringLiteral("skin"), skin}, {QStringLiteral("look"), look.toJson()}, {QStringLiteral("date"), seconds}};
}
