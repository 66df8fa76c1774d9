#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One saved way of reaching an AI: the program's own service (kind
// "zumbak"), the Messages API with the user's key ("claude") or an
// OpenAI-compatible service at a base address ("uyumlu"). Its key is kept
// in the key store under `account()`, never here.
struct AIConnection {
    QString id = newID();
    QString name;
    QString kind;
    QString address;
    QString model;
    QString workspace;
    QString keyAccount;
    QString status = QStringLiteral("bilinmiyor"); // "calisiyor", "limit" or "hata" after a probe
    QString detail;
    std::optional<double> checked; // seconds since 2001-01-01 UTC

    // A new identity: a random UUID in upper case, without braces.
    static QString newID();

    QString account() const;
    bool hasKey() const;
    bool needsKey() const { return kind == QLatin1String("claude"); }
    // The editor's help text, by kind and address, in the current language.
    QString hint() const;

    bool operator==(const AIConnection&) const = default;

    // The stored form: the nine texts always, "checked" only when set.
    QJsonObject toJson() const;
    // Nothing unless all nine texts are there as texts and "checked" is
    // absent, null or a number.
    static std::optional<AIConnection> fromJson(const QJsonValue& value);
};
