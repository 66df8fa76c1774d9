#pragma once

#include "ai/AIConnection.h"
#include "platform/Setting.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkRequest;
class SerialQueue;

// The user's saved AI connections and which one is in use, kept in the
// settings; their keys live in the key store. Activating a connection
// copies it into the flat settings the chat engine reads (AIKeys). The store
// also probes connections and keeps each one's last outcome. Main thread
// only; key writes run on the key store's own queue.
class Defaults;
class Connections : public QObject {
    Q_OBJECT
public:
    static constexpr const char* listKey = "aiBaglantilar";
    static constexpr const char* activeKey = "aktifBaglanti";
    // The stored list as it was when one of its connections could not be
    // read, kept before the next save replaces it.
    static constexpr const char* backupKey = "aiBaglantilarYedek";
    static inline const Setting<QJsonValue> listSetting{listKey, QJsonValue(QJsonValue::Undefined)};
    static inline const Setting<QString> activeSetting{activeKey, QString()};
    static inline const Setting<QJsonValue> backupSetting{backupKey, QJsonValue(QJsonValue::Undefined)};
    // One-time upgrades, each done once its flag is set.
    static constexpr Setting<bool> haikuMoved{"haiku55Tasindi", false};
    static constexpr Setting<bool> haikuMoved2{"haiku55Tasindi2", false};
    static constexpr Setting<bool> keysMoved{"aiBaglantilarTasindi", false};
    static constexpr Setting<bool> builtInAdded{"zumbakAIEklendi", false};

    // What the store's probes and waits depend on. Left empty, each is the
    // running program's; tests give a loopback endpoint and a clock.
    struct Setup {
        bool ai = false; // the AI switch, handed by the root
        QUrl messagesEndpoint{}; // the Messages API; empty: the build's
        std::function<qint64()> nowMs{};
        int timeoutMs = 30'000;       // a provider's probe
        int serverTimeoutMs = 20'000; // the built-in service's probe
        Defaults* settings = nullptr; // the program's; always given
    };

    explicit Connections(Setup setup, QObject* parent = nullptr);
    ~Connections() override;

    const QList<AIConnection>& list() const { return m_list; }
    QString activeID() const { return m_activeID; }
    const QSet<QString>& testing() const { return m_testing; }
    std::optional<AIConnection> active() const;
    // True while the first start's upgrade of older keys waits for the key
    // store; changed() follows when it is done.
    bool migrating() const { return m_migrating; }
    std::optional<AIConnection> find(const QString& id) const;

    // Makes `c` the connection in use; it need not be listed.
    void activate(const AIConnection& c);

    // noKeyring: not saved because no Secret Service runs.
    enum class Saved { stored, refused, keyNotSaved, noKeyring };
    // Adds or replaces `c` (in place) once its typed key, when there is one,
    // reached the key store; an empty key keeps the stored one. `done` runs
    // on the main thread; with keyNotSaved or noKeyring nothing changed.
    void upsert(const AIConnection& c, const QString& key, std::function<void(Saved)> done);
    // What the user is told when no Secret Service runs, with how to get one.
    static QString noKeyringText();
    // Removes `c`, its key unless another connection shares it, and picks
    // another connection when it was in use.
    void remove(const AIConnection& c);
    void save();

    // ---- probes ----------------------------------------------------------

    void testAll();
    // Sends one tiny request for `c` and stores the outcome; `done` gets the
    // connection as it then stands in the list (not when it left the list).
    void test(const AIConnection& c, std::function<void(const AIConnection&)> done = {});
    // The provider's error message in a decoded reply, possibly empty.
    static QString errorText(const QJsonValue& value);

    // Seconds since 2001-01-01 UTC by this store's clock.
    double now() const;

    // Where the probe's line goes (the AI log); unset, an English line goes
    // to the terminal, as every line the program writes there.
    std::function<void(const QString&)> log;

    // The key store's queue: keys are written there, off the main thread.
    static SerialQueue& keyQueue();

    // The program's settings, where the list and the flat copy live.
    Defaults& settings() const { return *m_setup.settings; }

signals:
    // The list, the connection in use or the probes in flight changed.
    void changed();

private:
    QString setting(const Setting<QString>& text) const;
    bool firstTime(const Setting<bool>& flag);
    void load();
    // `claudeKey`: the older version's single Claude key is in the key store.
    void migrate(bool claudeKey);
    // The built-in service's connection, and only it while it is configured.
    void addBuiltIn();
    void enforceLock();
    void store(const AIConnection& c);
    void testServer(const AIConnection& c, std::function<void(const AIConnection&)> done);
    void send(const AIConnection& c, const QNetworkRequest& request, const QByteArray* body, const QString& key,
              bool server, std::function<void(const AIConnection&)> done);
    // Stores the result on the listed connection and hands it to `done`; a
    // connection no longer listed is not stored, and `done` still hears of
    // it, as a failure, so that no caller waits for ever.
    void finish(const AIConnection& c, const QString& status, const QString& detail,
                const std::function<void(const AIConnection&)>& done);

    Setup m_setup;
    QList<AIConnection> m_list;
    QString m_activeID;
    QSet<QString> m_testing;
    bool m_migrating = false;
    // The unreadable stored list, until the next save has kept it aside.
    std::optional<QJsonValue> m_unreadable;
};
