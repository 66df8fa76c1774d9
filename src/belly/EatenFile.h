#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QJsonValue>
#include <QString>

#include <optional>

// One eaten item. `path` is where it goes back to; `storedPath` is its place
// inside a slot, absent when it could not move and was hidden where it lies.
struct EatenFile {
    QString path;
    double eatenAt = 0; // seconds since 2001-01-01 UTC; shared by one eating
    std::optional<QString> storedPath{};
    std::optional<int> deskX{};
    std::optional<int> deskY{};
    // Taken in at start from a slot no record pointed to: its note may have
    // been planted, so where it goes back is checked again when it does.
    bool adopted = false;

    QString id() const { return path + '|' + storedPath.value_or(QString()); }
    QString name() const;
    // Where the item is now.
    QString location() const { return storedPath.value_or(path); }

    // One JSON object, fields in the order the files keep them, absent
    // optionals left out.
    void appendJson(QByteArray& out) const;
    static std::optional<EatenFile> fromJson(const QJsonValue& value);

    bool operator==(const EatenFile& other) const = default;
};
