#include "platform/ScreenInhibitors.h"

#include "platform/MainThread.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThreadPool>

#include <optional>

namespace {

const QString kService = QStringLiteral("org.gnome.SessionManager");

std::optional<QVariant> ask(const QDBusConnection& bus, const QString& path, const QString& interface,
                            const QString& method)
{
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(kService, path, interface, method),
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
        if (!flags || !(flags->toUInt() & GnomeScreenInhibitors::kIdleFlag))
            continue;
        const auto app = ask(bus, path.path(), interface, QStringLiteral("GetAppId"));
        const auto reason = ask(bus, path.path(), interface, QStringLiteral("GetReason"));
        if (app)
            out << ScreenInhibitors::Inhibitor{app->toString(), reason ? reason->toString() : QString()};
    }
    return out;
}

} // namespace

GnomeScreenInhibitors::GnomeScreenInhibitors(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

bool GnomeScreenInhibitors::available() const
{
    return m_bus.isConnected() && m_bus.interface() && m_bus.interface()->isServiceRegistered(kService).value();
}

void GnomeScreenInhibitors::inhibitors(QObject* guard, std::function<void(QList<Inhibitor>)> done)
{
    std::function<void(QList<Inhibitor>)> answer = guarded(guard, std::move(done));
    QThreadPool::globalInstance()->start([bus = m_bus, answer] {
        const QList<Inhibitor> found = bus.isConnected() ? listInhibitors(bus) : QList<Inhibitor>();
        onMain([answer, found] { answer(found); });
    });
}
