#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QThreadPool;
class QTimer;

// The user's settings: one JSON object in a file, with registered defaults
// underneath. Reads are typed: a value of the wrong type reads as absent.
// Safe to call from any thread.
//
// A change is seen by reads and announced by changed() at once; the file is
// written atomically once per burst of changes, at most every 500 ms (typing a
// name must not rewrite and sync the file per key), by a writer thread of its
// own: a sync to disk can take long, and reads never wait for it. An object
// that lives on a worker thread writes at once.
// Pending changes are written by flush(), when the application quits, when
// the object goes and when it is pointed at another file. A crash loses at
// most the last half second of changes: the fatal-signal handler cannot do
// file work safely, so it never writes settings.
class Defaults : public QObject {
    Q_OBJECT
public:
    // The settings of this user: $XDG_CONFIG_HOME/Munchery/ayarlar.json.
    static Defaults& standard();
    static QString standardFile();

    explicit Defaults(const QString& filePath, QObject* parent = nullptr);
    ~Defaults() override;

    // How long changes wait to be written together.
    static constexpr int kWriteDelayMs = 500;
    // Values nested deeper than this are refused: the file must stay
    // readable as a whole.
    static constexpr int kMaxDepth = 512;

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

    // Writes pending changes now. Any thread.
    void flush();

    // Why the last write of the file failed (a full disk, say); empty after
    // a write that worked. The file then still holds what it held before,
    // and the change lives in memory until a later write carries it.
    QString writeError() const;

signals:
    void changed(const QString& key);

private:
    // Writes go through a typed setting (platform/Setting.h), which keeps a
    // value's type and range in one place; tests plant damaged values through
    // their own door.
    friend class SettingAccess;
    friend class SettingsTestDoor;

    // A value nested deeper than kMaxDepth is refused: nothing changes.
    void set(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

    void loadLocked() const;
    // Writes the values now, under m_mutex (rare paths only: reads wait).
    bool saveLocked() const;
    // Writes what is pending; the caller holds m_writeMutex.
    void writePending();
    // Arms the write of pending changes, from any thread.
    void schedule();
    void startTimer();
    void writeInBackground();

    // Held through a whole write, taken before m_mutex: writes land in the
    // order their snapshots were taken.
    QMutex m_writeMutex;
    mutable QMutex m_mutex;
    QString m_file;
    mutable bool m_loaded = false;
    mutable QJsonObject m_stored;
    mutable bool m_blocked = false; // a broken file that could not be set aside
    mutable QString m_writeError;
    // Changes made, and how many of them the file holds: the rest are pending.
    mutable quint64 m_changes = 0;
    mutable quint64 m_written = 0;
    QJsonObject m_registered;
    QTimer* m_timer = nullptr; // main thread only
    QThreadPool* m_writer = nullptr; // main thread only; one thread
    bool m_quitHooked = false;  // main thread only
};
