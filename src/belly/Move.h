#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QJsonValue>
#include <QString>

#include <optional>

// One journalled move of a user's item outside the belly. "gizle" marks an
// item hidden where it lies (`from` == `to`); "tasi" and "klasor" are moves.
struct Move {
    double date = 0; // seconds since 2001-01-01 UTC
    QString kind;
    QString from;
    QString to;
    std::optional<int> deskX;
    std::optional<int> deskY;
    // A folder the program made for this move; undo may remove it when empty.
    std::optional<QString> createdDir;
    // The intent of a move not yet known to be done: written before the
    // move, cleared after it (Store::beginMove).
    bool pending = false;

    // One JSON object, fields in the order the files keep them, absent
    // optionals left out.
    void appendJson(QByteArray& out) const;
    static std::optional<Move> fromJson(const QJsonValue& value);

    bool operator==(const Move& other) const = default;
};
