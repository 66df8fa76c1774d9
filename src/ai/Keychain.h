#pragma once

#include <QString>

#include <optional>

class SecretItems;

// The keys of the AI connections, kept in the desktop's Secret Service and
// nowhere else: one item (service "Munchery", account "nomlet-anahtarlar")
// whose secret is a JSON object from account name to key. The item is read
// once per process and answered from memory after that; every change
// rewrites it whole. Keys that older versions kept in one item per account
// are moved into it on the first read. Safe from any thread; the calls wait
// for the Secret Service, so the program makes them off the main thread
// where it can (the first read at launch, every save).
class Keychain {
public:
    static inline const QString service = QStringLiteral("Munchery");
    static inline const QString bundle = QStringLiteral("nomlet-anahtarlar");
    // The single keys of older versions.
    static inline const QString claude = QStringLiteral("claude-api-key");
    static inline const QString other = QStringLiteral("uyumlu-api-key");

    // The key under `account`; nothing for none or an empty one.
    static std::optional<QString> load(const QString& account = claude);
    // The same without ever waiting: nothing while the store has not been
    // read yet (or is being read). For the main thread.
    static std::optional<QString> peek(const QString& account);
    // True once the user left the keyring locked when asked to unlock it:
    // for the rest of the process nothing asks again, reads give nothing
    // and saves fail.
    static bool lockedOut();
    // What the user is told, once, when that happens.
    static QString lockedOutText();
    // True when the key reached the Secret Service. When it did not, the key
    // that was there before stays, in the service and in memory.
    static bool save(const QString& key, const QString& account = claude);
    // True when a Secret Service answers at all: tells a missing keyring
    // service from a save that failed in one.
    static bool serviceRuns();
    static void remove(const QString& account);

    // Forgets what was read, as a new process would (tests).
    static void forget();
    // Where the items live (tests point it elsewhere); null: the session's.
    static void setItems(SecretItems* items);
};
