#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Items of one service in the desktop's Secret Service (gnome-keyring,
// KWallet), each filed under an account, through libsecret's synchronous
// calls. Every call may wait for the service (or for the user to unlock the
// keyring): call from a worker thread.
class SecretItems {
public:
    // `locked`: the item is in a locked keyring and the user did not unlock
    // it (the prompt was cancelled, or no prompt could be shown).
    enum class Status { ok, notFound, locked, failed };
    struct Read {
        Status status = Status::failed;
        QByteArray data;
    };

    explicit SecretItems(QString service);

    // True when a Secret Service runs on the session bus, or the bus would
    // start one.
    bool available() const;
    // One item's secret; a locked keyring is asked to unlock once per call.
    Read read(const QString& account) const;
    // The accounts of every item of the service, locked ones too (an item's
    // attributes need no unlock); nothing when the service could not be asked.
    std::optional<QStringList> accounts() const;
    // Creates the item or replaces its secret; true when it was stored.
    bool write(const QString& account, const QByteArray& data) const;
    // Removes the item when there is one.
    void remove(const QString& account) const;

    QString service() const { return m_service; }

private:
    QString m_service;
};
