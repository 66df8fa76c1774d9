/*
 * Answers how long the user has been idle by asking one of two sources, picked by the session type
 * read at construction. Both report milliseconds, returned as seconds, and any failure on the way
 * gives nothing. No answer is cached, so each call is a fresh query.
 */
#include "platform/IdleTime.h"

#include "platform/X11Connection.h"

#include <QDBusMessage>

#include <xcb/screensaver.h>

#include <cstdlib>

namespace {

const QString kMutterService = QStringLiteral("org.gnome.Mutter.IdleMonitor");

} // namespace

SessionIdleTime::SessionIdleTime(QByteArray display, QDBusConnection bus)
    : m_display(std::move(display))
    , m_bus(std::move(bus))
    , m_wayland(qgetenv("XDG_SESSION_TYPE") == "wayland")
{
}

bool SessionIdleTime::available() const
{
    // Runs a complete query, so it can block as long as reading the time itself.
    return seconds().has_value();
}

std::optional<double> SessionIdleTime::seconds() const
{
    // Any session type other than "wayland", an unset one included, goes to the X server.
    return m_wayland ? fromGnome() : fromX11();
}

std::optional<double> SessionIdleTime::fromX11() const
{
    const X11Connection x(m_display);
    if (!x.valid())
        return std::nullopt;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        x.get(), xcb_screensaver_query_info(x.get(), x.root()), nullptr);
    if (!info)
        return std::nullopt;
    const double seconds = info->ms_since_user_input / 1000.0;
    std::free(info);
    return seconds;
}

std::optional<double> SessionIdleTime::fromGnome() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kMutterService, QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                       kMutterService, QStringLiteral("GetIdletime"));
    // A timeout comes back as an error message, which the type test below turns into no value.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    bool ok = false;
    const qulonglong ms = reply.arguments().first().toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ms / 1000.0;
}
