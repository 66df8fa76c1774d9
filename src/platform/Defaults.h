#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The user's settings: one JSON object in a file, written atomically after
// every change, with registered defaults underneath. Reads are typed: a value
// of the wrong type reads as absent. Safe to call from any thread.
class Defaults : public QObject {
    Q_OBJECT
public:
    // The settings of this user: $XDG_CONFIG_HOME/Munchery/ayarlar.json.
    static Defaults& standard();
    static QString standardFile();

    explicit Defaults(const QString& filePath, QObject* parent = nullptr);

    // Points this object at another file (tests, the self test's throw-away
    // settings). Registered defaults are kept; stored values are read anew.
    void useFile(const QString& filePath);
    QString file() const;

    // Values that reads fall back to; never written to the file.
    void registerDefaults(const QJsonObject& values);

    // The stored value, else the registered one, else undefined.
    QJsonValue value(const QString& key) const;
    bool contains(const QString& key) const;
    // Only what is stored in the file, ignoring registered defaults.
    bool isStored(const QString& key) const;

    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;
    std::optional<QJsonArray> array(const QString& key) const;
    std::optional<QJsonObject> object(const QString& key) const;

    // Convenience with a fallback for absent or mistyped values.
    bool boolean(const QString& key, bool fallback) const { return boolean(key).value_or(fallback); }
    QString string(const QString& key, const QString& fallback) const { return string(key).value_or(fallback); }

    void set(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

    // Why the last write of the file failed (a full disk, say); empty after
    // a write that worked. The file then still holds what it held before,
    // and the change lives in memory until a later write carries it.
    QString writeError() const;

signals:
    void changed(const QString& key);

private:
    void loadLocked() const;
    bool saveLocked() const;

    mutable QMutex m_mutex;
    QString m_file;
    mutable bool m_loaded = false;
    mutable QJsonObject m_stored;
    mutable bool m_blocked = false; // a broken file that could not be set aside
    mutable QString m_writeError;
    QJsonObject m_registered;
};
