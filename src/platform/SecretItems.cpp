/*
 * Keeps, reads, lists and removes the secrets of one service through libsecret's blocking calls.
 * Each operation on items builds a table of attributes and passes it along with one shared schema,
 * so reading, writing and removing address an item in the same way. Reading takes two passes: a
 * search that finds the items and unlocks them, then a lookup that fetches the secret. The service
 * name is the only state, so the calls need no particular order. Errors are freed here and reach
 * the caller as a status, an empty optional or false; removal reports nothing.
 */
#include "platform/SecretItems.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// Items are matched by their two attributes alone, so that items written by
// other tools (secret-tool) under the same attributes are found too.
const SecretSchema* schema()
{
    // Static, because callers are handed a pointer to it. The entry with the null name ends the
    // attribute list.
    static const SecretSchema s = {"org.nomlet.Munchery",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

struct Attributes {
    GHashTable* table;
    // A null `account` leaves that attribute out, so the table matches the service's items under
    // every account, which is what accounts() needs.
    Attributes(const QString& service, const QString* account)
        : table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free))
    {
        // The table frees its keys and values with g_free, so the literals and the short-lived
        // UTF-8 buffers must both be duplicated.
        g_hash_table_insert(table, g_strdup("service"), g_strdup(service.toUtf8().constData()));
        if (account)
            g_hash_table_insert(table, g_strdup("account"), g_strdup(account->toUtf8().constData()));
    }
    ~Attributes() { g_hash_table_unref(table); }
};

} // namespace

SecretItems::SecretItems(QString service)
    : m_service(std::move(service))
{
}

bool SecretItems::available() const
{
    // libsecret makes its proxy whether or not anything owns the name, so
    // ask the bus: a service that runs, or one the bus would start.
    const QString name = QStringLiteral("org.freedesktop.secrets");
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    const QDBusReply<bool> running = bus->isServiceRegistered(name);
    if (running.isValid() && running.value())
        return true;
    // A service that is installed but not running yet counts too; a failed call counts as none.
    const QDBusReply<QStringList> startable = bus->call(QStringLiteral("ListActivatableNames"));
    return startable.isValid() && startable.value().contains(name);
}

SecretItems::Read SecretItems::read(const QString& account) const
{
    Attributes attributes(m_service, &account);
    GError* error = nullptr;
    // A locked item must not read as a missing one: a caller would then
    // write a new item over the user's keys.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) {
        g_error_free(error);
        return {Status::failed, {}};
    }
    // Without SECRET_SEARCH_ALL only the first match would come back, and the lock state of the
    // others would go unseen.
    GList* found = secret_service_search_sync(service, schema(), attributes.table, SECRET_SEARCH_ALL, nullptr, &error);
    if (error) {
        g_error_free(error);
        g_object_unref(service);
        return {Status::failed, {}};
    }
    GList* locked = nullptr;
    // `locked` borrows its items from `found`: only its nodes are freed below, and `found` must
    // outlive the unlock call.
    for (GList* at = found; at; at = at->next)
        if (secret_item_get_locked(SECRET_ITEM(at->data)))
            locked = g_list_prepend(locked, at->data);
    bool unlocked = true;
    if (locked) {
        GList* opened = nullptr;
        const gint count = secret_service_unlock_sync(service, locked, nullptr, &opened, &error);
        // One opened item is enough to go on: with two locked items, a count of 1 leads to the
        // lookup, a count of 0 to Status::locked.
        unlocked = !error && count > 0;
        if (error)
            g_error_free(error);
        // The lookup below reuses this pointer, and GLib requires it to be null on entry.
        error = nullptr;
        g_list_free_full(opened, g_object_unref);
        g_list_free(locked);
    }
    const bool any = found != nullptr;
    g_list_free_full(found, g_object_unref);
    g_object_unref(service);
    if (!any)
        return {Status::notFound, {}};
    if (!unlocked)
        return {Status::locked, {}};

    SecretValue* value = secret_password_lookupv_binary_sync(schema(), attributes.table, nullptr, &error);
    if (error) {
        g_error_free(error);
        return {Status::failed, {}};
    }
    // The item can disappear between the search and this lookup, which gives no error, only a null
    // value.
    if (!value)
        return {Status::notFound, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // The bytes belong to `value`, so they are copied before it is released. The explicit length
    // keeps zero bytes inside the secret.
    Read out{Status::ok, QByteArray(bytes, qsizetype(length))};
    secret_value_unref(value);
    return out;
}

std::optional<QStringList> SecretItems::accounts() const
{
    Attributes attributes(m_service, nullptr);
    GError* error = nullptr;
    GList* items = secret_service_search_sync(nullptr, schema(), attributes.table,
                                              SECRET_SEARCH_ALL, nullptr,
                                              &error);
    // An empty list means the service answered and holds no items; nullopt means the question
    // itself failed.
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    QStringList out;
    for (GList* at = items; at; at = at->next) {
        GHashTable* found = secret_item_get_attributes(SECRET_ITEM(at->data));
        // The name points into `found`, so it is converted before the table is released. Items
        // without an account are skipped, and two items under one account give two entries.
        if (const auto* name = static_cast<const char*>(g_hash_table_lookup(found, "account")))
            out << QString::fromUtf8(name);
        g_hash_table_unref(found);
    }
    g_list_free_full(items, g_object_unref);
    return out;
}

bool SecretItems::write(const QString& account, const QByteArray& data) const
{
    Attributes attributes(m_service, &account);
    SecretValue* value = secret_value_new(data.constData(), data.size(), "text/plain");
    GError* error = nullptr;
    // Service "svc" and account "main" give the label "svc: main". It is not among the attributes,
    // so it plays no part in finding the item.
    const QByteArray label = (m_service + QStringLiteral(": ") + account).toUtf8();
    const gboolean stored = secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                               label.constData(), value, nullptr, &error);
    // Released before the error check, so that both ways out are covered.
    secret_value_unref(value);
    if (error) {
        g_error_free(error);
        return false;
    }
    return stored;
}

void SecretItems::remove(const QString& account) const
{
    Attributes attributes(m_service, &account);
    GError* error = nullptr;
    secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);
    if (error)
        g_error_free(error);
}
