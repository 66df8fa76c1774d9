/*
 * Carries a Look between memory, JSON and the settings. Two tables pair JSON names with member
 * pointers, and both reading and writing loop over them, so the two directions can't drift apart.
 * load accepts the stored value as JSON text or as an object and falls back to a default Look when
 * it can't be read, while save writes compact text.
 */
#include "mascot/Look.h"

#include "platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

struct Text {
    const char* name;
    QString Look::*field;
};
struct Size {
    const char* name;
    double Look::*field;
};

// A field missing from these tables is neither saved nor read back.
const Text kTexts[] = {
    {"body", &Look::body},       {"head", &Look::head},         {"hair", &Look::hair},
    {"eyes", &Look::eyes},       {"mouth", &Look::mouth},       {"glasses", &Look::glasses},
    {"arms", &Look::arms},       {"feet", &Look::feet},         {"tattoo", &Look::tattoo},
    {"tattooSpot", &Look::tattooSpot}, {"hat", &Look::hat},     {"necklace", &Look::necklace},
    {"outfit", &Look::outfit},   {"costume", &Look::costume},
};
const Size kSizes[] = {
    {"bodySize", &Look::bodySize}, {"headSize", &Look::headSize}, {"hairSize", &Look::hairSize},
    {"armSize", &Look::armSize},   {"legSize", &Look::legSize},
};

} // namespace

// A missing or null entry keeps its default, but one of the wrong type rejects the whole object.
// Sizes are taken without a range check, since factor clamps them: 150 is kept here and acts as
// 100 there.
std::optional<Look> Look::fromJson(const QJsonObject& object)
{
    Look look;
    for (const Text& t : kTexts) {
        const QJsonValue v = object.value(QLatin1String(t.name));
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isString())
            return std::nullopt;
        look.*t.field = v.toString();
    }
    for (const Size& s : kSizes) {
        const QJsonValue v = object.value(QLatin1String(s.name));
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isDouble())
            return std::nullopt;
        look.*s.field = v.toDouble();
    }
    // Some names stand for a plain style plus a size. This runs after the sizes are read, so the
    // size set here wins over one in the object; feet "normal" changes only the name and leaves
    // legSize as read.
    if (look.arms == QLatin1String("kisa")) {
        look.arms = QStringLiteral("normal");
        look.armSize = 25;
    } else if (look.arms == QLatin1String("uzun")) {
        look.arms = QStringLiteral("normal");
        look.armSize = 85;
    }
    if (look.feet == QLatin1String("normal")) {
        look.feet = QStringLiteral("ayak");
    } else if (look.feet == QLatin1String("kucuk")) {
        look.feet = QStringLiteral("ayak");
        look.legSize = 22;
    } else if (look.feet == QLatin1String("buyuk")) {
        look.feet = QStringLiteral("ayak");
        look.legSize = 85;
    }
    return look;
}

// Broken text, empty input and a top-level array all give nullopt.
std::optional<Look> Look::fromJson(const QByteArray& utf8)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

QJsonObject Look::toJson() const
{
    QJsonObject out;
    for (const Text& t : kTexts)
        out.insert(QLatin1String(t.name), this->*t.field);
    for (const Size& s : kSizes) {
        // JSON has no NaN or infinity; such a size reads back as neutral.
        const double v = this->*s.field;
        out.insert(QLatin1String(s.name), std::isfinite(v) ? v : 50.0);
    }
    return out;
}

Look Look::load(const Defaults& settings)
{
    const QJsonValue stored = setting.read(settings);
    std::optional<Look> look;
    if (stored.isString())
        look = fromJson(stored.toString().toUtf8());
    else if (stored.isObject())
        look = fromJson(stored.toObject());
    return look.value_or(Look());
}

void Look::save(Defaults& settings) const
{
    setting.write(settings, QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact)));
}

double Look::factor(double value, double lo, double hi)
{
    // NaN is caught first because clamp would pass it through; it counts as 0 and gives `lo`.
    const double v = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 100.0);
    if (v < 50)
        return lo + (1 - lo) * v / 50;
    return 1 + (hi - 1) * (v - 50) / 50;
}
