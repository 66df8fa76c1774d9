#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of the belly's history: an eating ("ye") or a spitting ("tukur").
struct Bite {
    QString id;
    double date = 0; // seconds since 2001-01-01 UTC
    QString kind;
    QStringList names;
    QStringList ids;

    // One JSON object, fields in the order the files keep them, absent
    // optionals left out.
    void appendJson(QByteArray& out) const;
    // All five keys are required.
    static std::optional<Bite> fromJson(const QJsonValue& value);

    bool operator==(const Bite& other) const = default;
};
