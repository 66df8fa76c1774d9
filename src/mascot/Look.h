#pragma once

#include "platform/Setting.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class Defaults;

// What the monster wears: fourteen option ids and five sizes (0 to 100,
// 50 neutral, never clamped when stored). A plain value: the looks folder
// builds the catalogue around it, the scene dresses itself from it.
struct Look {
    // The settings key of the user's look (UTF-8 JSON text).
    static constexpr const char* key = "karakter";
    static inline const Setting<QJsonValue> setting{key, QJsonValue(QJsonValue::Undefined)};

    QString body = QStringLiteral("yuvarlak");
    double bodySize = 50;
    QString head = QStringLiteral("yok");
    double headSize = 50;
    QString hair = QStringLiteral("daginik");
    double hairSize = 50;
    QString eyes = QStringLiteral("siyah");
    QString mouth = QStringLiteral("gulumseme");
    QString glasses = QStringLiteral("yok");
    QString arms = QStringLiteral("normal");
    double armSize = 50;
    QString feet = QStringLiteral("ayak");
    double legSize = 50;
    QString tattoo = QStringLiteral("yok");
    QString tattooSpot = QStringLiteral("karin");
    QString hat = QStringLiteral("yok");
    QString necklace = QStringLiteral("yok");
    QString outfit = QStringLiteral("yok");
    QString costume = QStringLiteral("yok");

    bool operator==(const Look&) const = default;

    // The tolerant reader: absent or null keys keep their defaults, unknown
    // keys are ignored, unknown ids are kept (a newer build's look survives
    // an older one), and older arm and foot values are translated. A value
    // of the wrong type fails the whole read.
    static std::optional<Look> fromJson(const QJsonObject& object);
    static std::optional<Look> fromJson(const QByteArray& utf8);
    // All nineteen keys.
    QJsonObject toJson() const;

    // The stored look, or the default look when none is usable.
    static Look load(const Defaults& settings);
    void save(Defaults& settings) const;

    // A size (0 to 100, clamped) as a factor: `lo` at 0, 1 at 50, `hi` at 100,
    // linear on each half.
    static double factor(double value, double lo, double hi);
};
