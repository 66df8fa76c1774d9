/*
 * Finds out whether the session has a tray, and where this program's icon is in it. A
 * status-notifier host is looked for first, over D-Bus, and the X11 selection only when there is
 * none. The icon's place is found separately, among the application's own windows.
 */
#include "platform/TrayPlace.h"

#include "platform/X11Connection.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
// The window of Qt's XEmbed tray icon (QSystemTrayIcon on X11 without a
// StatusNotifierWatcher) carries this name.
const QString kXEmbedIcon = QStringLiteral("QSystemTrayIconSysWindow");

} // namespace

SessionTrayPlace::SessionTrayPlace(QByteArray display, QDBusConnection bus)
    : m_display(std::move(display))
    , m_bus(std::move(bus))
{
}

bool SessionTrayPlace::available() const
{
    return notifierHost() || xembedHost();
}

bool SessionTrayPlace::notifierHost() const
{
    // Checked before the call below, since a call to a name without an owner can make the bus
    // start a service.
    if (!m_bus.isConnected() || !m_bus.interface() || !m_bus.interface()->isServiceRegistered(kWatcher).value())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps the value in a variant, which is unwrapped here; a reply of another
    // type reads as false.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

bool SessionTrayPlace::xembedHost() const
{
    const X11Connection x(m_display);
    if (!x.valid())
        return false;
    // Each X screen has its own tray selection: screen 0 gives _NET_SYSTEM_TRAY_S0.
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(x.screenNumber());
    const xcb_atom_t tray = x.atom(selection.constData(), true);
    if (tray == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x.get(), xcb_get_selection_owner(x.get(), tray), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    // xcb leaves the reply to the caller to free. It is null on failure, which free() accepts.
    std::free(owner);
    return owned;
}

QRect SessionTrayPlace::iconRect() const
{
    if (!qGuiApp)
        return {};
    for (QWindow* window : QGuiApplication::allWindows()) {
        // mapToGlobal gives the screen position even though the icon's window sits inside the
        // panel's.
        if (window->objectName() == kXEmbedIcon && window->isVisible())
            return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    }
    return {};
}
