/*
 * Keeps all AI keys in one secret item, a JSON map from account to key, and holds that map in
 * memory after the first successful read. The first read also gathers the separate items of older
 * versions into the one item; if some cannot be read, the store goes on with separate items. Loads
 * and changes go through loadAll() under one mutex. A keyring left locked is remembered, and reads
 * then fail at once until forget() or setItems() clears that.
 */
#include "ai/Keychain.h"

#include "base/Lang.h"
#include "platform/SecretItems.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <atomic>
#include <mutex>

namespace {

using Map = QHash<QString, QString>;

struct State {
    std::mutex lock; // not recursive: no operation calls another while holding it
    // Unset means not read yet; an empty map means read and found to hold no keys.
    std::optional<Map> values;
    // When set, save() and remove() work on an item per account and leave the bundle unwritten.
    bool legacyMode = false;
    // Set once the user did not unlock the keyring: never asked again.
    std::atomic_bool lockedOut = false;
    // Set through setItems() and not deleted here; null means the session's own store.
    SecretItems* items = nullptr;
};

State& state()
{
    static State s;
    return s;
}

const SecretItems& items()
{
    static const SecretItems session(Keychain::service);
    return state().items ? *state().items : session;
}

std::optional<Map> parse(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    Map map;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is no string rejects the whole map. Returning the rest would let the next
        // save write the bundle back without that entry.
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QByteArray serialise(const Map& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Bytes that are not valid UTF-8 give no result, rather than a key with replacement characters in
// it.
std::optional<QString> utf8(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Moves the per-account items of older versions into the one item. An item
// that cannot be read keeps every old item in place, and the store goes on
// with per-account items for the rest of the process.
std::optional<Map> migrate()
{
    State& s = state();
    Map found;
    bool complete = true;
    const QStringList accounts = items().accounts().value_or(QStringList());
    for (const QString& account : accounts) {
        if (account == Keychain::bundle || found.contains(account))
            continue;
        const SecretItems::Read read = items().read(account);
        // An item can vanish between the listing and the read; that does not count as unreadable.
        if (read.status == SecretItems::Status::notFound)
            continue;
        if (read.status == SecretItems::Status::locked) {
            // Nothing moves while the keyring stays locked; the old items
            // wait for a start where it is open.
            s.lockedOut = true;
            return std::nullopt;
        }
        const std::optional<QString> text = read.status == SecretItems::Status::ok ? utf8(read.data) : std::nullopt;
        if (!text) {
            complete = false;
            continue;
        }
        if (!text->isEmpty())
            found.insert(account, *text);
    }
    // With three old items of which one fails, the other two are usable from memory, and all three
    // stay where they are.
    if (!complete) {
        s.values = found;
        s.legacyMode = true;
        return found;
    }
    if (found.isEmpty()) {
        s.values = found;
        return found;
    }
    // A failed write leaves the old items for the next try.
    if (!items().write(Keychain::bundle, serialise(found)))
        return found;
    // The old items go after the bundle is written, so a key is in at least one place at each
    // step.
    for (auto it = found.begin(); it != found.end(); ++it)
        items().remove(it.key());
    s.values = found;
    return found;
}

// With the lock held.
std::optional<Map> loadAll()
{
    State& s = state();
    // The cache comes before the lockedOut test, so keys already in memory stay usable.
    if (s.values)
        return s.values;
    if (s.lockedOut)
        return std::nullopt;
    const SecretItems::Read read = items().read(Keychain::bundle);
    switch (read.status) {
    case SecretItems::Status::locked:
        s.lockedOut = true;
        return std::nullopt;
    case SecretItems::Status::ok:
        // A bundle this store cannot read is never overwritten.
        if (std::optional<Map> map = parse(read.data)) {
            s.values = map;
            return map;
        }
        return std::nullopt;
    // Just a missing bundle starts the move; a failed read does not, as a bundle may well exist.
    // It is not cached either, so the next call reads again.
    case SecretItems::Status::notFound:
        return migrate();
    case SecretItems::Status::failed:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> Keychain::load(const QString& account)
{
    std::lock_guard guard(state().lock);
    const std::optional<Map> map = loadAll();
    if (!map)
        return std::nullopt;
    const QString key = map->value(account);
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

// Does not wait and does not read the store, so it suits callers that must not block. An empty
// result can also mean that the keys are not loaded yet or that another thread holds the lock.
std::optional<QString> Keychain::peek(const QString& account)
{
    State& s = state();
    std::unique_lock guard(s.lock, std::try_to_lock);
    if (!guard.owns_lock() || !s.values)
        return std::nullopt;
    const QString key = s.values->value(account);
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

bool Keychain::lockedOut()
{
    // Read without the mutex, which a load may hold for as long as the keyring waits for the user.
    return state().lockedOut;
}

QString Keychain::lockedOutText()
{
    return L("Anahtar zinciri kilitli kaldı; yapay zekâ anahtarlarını bir dahaki açılışa kadar okuyamam.",
             "The keyring stayed locked, so I can't read the AI keys until the next start.");
}

bool Keychain::save(const QString& key, const QString& account)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    // The whole map is needed, because the bundle is rewritten as one item; saving without it
    // would erase the other accounts' keys.
    std::optional<Map> map = loadAll();
    if (!map)
        return false;
    const std::optional<QString> before = map->contains(account) ? std::optional(map->value(account)) : std::nullopt;
    map->insert(account, key);
    s.values = map;
    const bool stored = s.legacyMode ? items().write(account, key.toUtf8())
                                     : items().write(bundle, serialise(*map));
    // The memory copy was changed before the write, so a failed write is undone: an old key "a"
    // replaced by "b" becomes "a" again, and a new account disappears. The lock is still held, so
    // no other thread sees the state in between.
    if (!stored) {
        if (before)
            s.values->insert(account, *before);
        else
            s.values->remove(account);
    }
    return stored;
}

bool Keychain::serviceRuns()
{
    return items().available();
}

void Keychain::remove(const QString& account)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    std::optional<Map> map = loadAll();
    if (!map)
        return;
    map->remove(account);
    s.values = map;
    if (!s.legacyMode)
        items().write(bundle, serialise(*map));
    // An item of this account from an older version goes too.
    items().remove(account);
}

// The next load reads the store afresh and may ask the user to unlock the keyring again.
void Keychain::forget()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.values.reset();
    s.legacyMode = false;
    s.lockedOut = false;
}

// The caller keeps ownership, so `items` must live as long as it is set here. The cache is dropped
// so that keys of the former store are not served as the new one's.
void Keychain::setItems(SecretItems* items)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.items = items;
    s.values.reset();
    s.legacyMode = false;
    s.lockedOut = false;
}
