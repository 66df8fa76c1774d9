#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// A saved one-click job: a chip's name and the prompt a click sends.
struct Mode {
    QString id; // a UUID, upper case, 36 characters
    QString name;
    QString prompt;
    std::optional<QString> builtin; // the built-in mode it stands for; none for the user's own

    bool operator==(const Mode&) const = default;

    // "builtin" is left out when there is none, never written as null.
    QJsonObject toJson() const;
    // Nothing unless "id", "name" and "prompt" are texts and "builtin", when
    // present and not null, is one too.
    static std::optional<Mode> fromJson(const QJsonValue& value);
    static QString freshID();
};
