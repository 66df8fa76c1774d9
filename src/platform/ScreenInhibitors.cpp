/*
 * Collects the programs that keep the session from going idle, from the GNOME session manager on
 * one bus and from logind on another. The D-Bus questions block, so they run on a pool thread and
 * the joined list is handed back to the main thread. A service that is absent, slow or answers in
 * an unexpected form adds nothing to the list, so a failure looks the same as having no
 * inhibitors.
 */
#include "platform/ScreenInhibitors.h"

#include "platform/MainThread.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThreadPool>

#include <optional>

namespace {

// Serves as bus name, as the manager's interface and as the prefix of the inhibitor interface.
const QString kService = QStringLiteral("org.gnome.SessionManager");
const QString kLogin = QStringLiteral("org.freedesktop.login1");

// Blocks the calling thread for up to kTimeoutMs. An error, a timeout or a reply without exactly
// one argument gives nothing.
std::optional<QVariant> ask(const QDBusConnection& bus, const QString& path, const QString& interface,
                            const QString& method, const QString& service = kService)
{
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(service, path, interface, method),
                                        QDBus::Block, GnomeScreenInhibitors::kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return reply.arguments().first();
}

QList<ScreenInhibitors::Inhibitor> listInhibitors(const QDBusConnection& bus)
{
    QList<ScreenInhibitors::Inhibitor> out;
    const auto paths = ask(bus, QStringLiteral("/org/gnome/SessionManager"), kService, QStringLiteral("GetInhibitors"));
    if (!paths)
        return out;
    const QString interface = kService + QStringLiteral(".Inhibitor");
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(*paths)) {
        // One that left between the two questions is simply not listed.
        const auto flags = ask(bus, path.path(), interface, QStringLiteral("GetFlags"));
        // A bit test, as flags can be combined: 12 & 8 is 8 and is kept, 4 & 8 is 0 and is
        // skipped.
        if (!flags || !(flags->toUInt() & GnomeScreenInhibitors::kIdleFlag))
            continue;
        const auto app = ask(bus, path.path(), interface, QStringLiteral("GetAppId"));
        const auto reason = ask(bus, path.path(), interface, QStringLiteral("GetReason"));
        // The app id is required, while a missing reason just becomes an empty text. The pid stays
        // 0 because it is not asked for here.
        if (app)
            out << ScreenInhibitors::Inhibitor{app->toString(), reason ? reason->toString() : QString()};
    }
    return out;
}

// logind's inhibitors, "what" "who" "why" "mode" uid pid each: those that
// keep the session from going idle.
QList<ScreenInhibitors::Inhibitor> listLogind(const QDBusConnection& bus)
{
    QList<ScreenInhibitors::Inhibitor> out;
    const auto list = ask(bus, QStringLiteral("/org/freedesktop/login1"), kLogin + QStringLiteral(".Manager"),
                          QStringLiteral("ListInhibitors"), kLogin);
    if (!list || !list->canConvert<QDBusArgument>())
        return out;
    const QDBusArgument arg = list->value<QDBusArgument>();
    // The loop below extracts fixed types in a fixed order, so any other layout is turned away
    // before reading starts.
    if (arg.currentSignature() != QLatin1String("a(ssssuu)"))
        return out;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        arg.beginStructure();
        // All six fields are read to keep the stream in step, though mode and uid are not used.
        arg >> what >> who >> why >> mode >> uid >> pid;
        arg.endStructure();
        // "what" is a colon-separated list and is compared by whole words: "sleep:idle" is listed,
        // "sleep" is not.
        if (what.split(':').contains(QLatin1String("idle")))
            out << ScreenInhibitors::Inhibitor{who, why, int(pid)};
    }
    arg.endArray();
    return out;
}

// Asks the bus whether the name has an owner at this moment; a service that could be started on
// demand but is not running counts as absent.
bool offers(const QDBusConnection& bus, const QString& service)
{
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value();
}

} // namespace

GnomeScreenInhibitors::GnomeScreenInhibitors(QDBusConnection bus, QDBusConnection loginBus)
    : m_bus(std::move(bus))
    , m_loginBus(std::move(loginBus))
{
}

bool GnomeScreenInhibitors::available() const
{
    return offers(m_bus, kService) || offers(m_loginBus, kLogin);
}

void GnomeScreenInhibitors::inhibitors(QObject* guard, std::function<void(QList<Inhibitor>)> done)
{
    std::function<void(QList<Inhibitor>)> answer = guarded(guard, std::move(done));
    // The connections are captured as copies and `this` is not captured, so the object may be
    // destroyed while the questions are still running.
    QThreadPool::globalInstance()->start([bus = m_bus, login = m_loginBus, answer] {
        QList<Inhibitor> found = bus.isConnected() ? listInhibitors(bus) : QList<Inhibitor>();
        // Appended without merging: a program that both services report appears twice, session
        // manager entries first.
        if (login.isConnected())
            found += listLogind(login);
        onMain([answer, found] { answer(found); });
    });
}
