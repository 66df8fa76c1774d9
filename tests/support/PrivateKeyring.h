#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A Secret Service of the test process's own: a private session bus (no
// activation, so nothing else ever answers on it) with gnome-keyring
// unlocked on it, in a folder of its own. The process's session bus is
// pointed at it before anything asks for the bus; it lives until the
// process ends. The key store's service starts empty for each test.
class PrivateKeyring {
public:
    // The process's keyring, started on first use.
    static PrivateKeyring& shared();
    ~PrivateKeyring();

    bool valid() const { return m_valid; }
    QString address() const { return m_address; }
    // Removes every item of the key store's service and forgets what the
    // key store read.
    void clear();
    // secret-tool on this keyring: the secret of an item, or nothing.
    std::optional<QByteArray> lookup(const QString& account) const;
    // Stores `secret` under the key store's service with secret-tool.
    bool store(const QString& account, const QByteArray& secret) const;

    // Locks the keyring, as after an automatic log-in. Asking to unlock it
    // then fails at once, as if the user cancelled: no prompt can be shown
    // on this bus.
    bool lock() const;
    // Unlocks it with its password, no prompt involved.
    bool unlock() const;
    // Calls of the Secret Service's Unlock seen on the bus since the watch
    // started; the watch ends with the returned object.
    class UnlockWatch {
    public:
        explicit UnlockWatch(const PrivateKeyring& keyring);
        ~UnlockWatch();
        int count();

    private:
        QProcess m_monitor;
        int m_seen = 0;
    };

    // A session bus with no Secret Service on it, for a child process.
    static QString emptyBus(QProcess& daemon, const QString& folder);

private:
    PrivateKeyring();
    static QString startBus(QProcess& daemon, const QString& folder);
    QProcessEnvironment toolEnvironment() const;

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    bool m_valid = false;
};
