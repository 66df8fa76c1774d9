/*
 * Wraps an xcb connection that is either opened here and closed by the destructor, or borrowed
 * from Qt and left open. A null m_c marks an invalid object, and the methods that talk to the
 * server test for it first. The reads are synchronous: each sends its request and blocks for the
 * reply, with cardinals() and bytes() sorting properties by format. wmSupports() and sendToRoot()
 * build on root() and the atom lookup to talk to the window manager.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

X11Connection::X11Connection(const QByteArray& display)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return;
    int screen = 0;
    // xcb_connect() returns an object even on failure, so the error has to be asked for and the
    // object still released. `screen` receives the number in the display name: ":0.1" gives 1.
    xcb_connection_t* c = xcb_connect(name.constData(), &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_c = c;
    m_screen = screen;
    m_owned = true;
}

X11Connection::X11Connection(xcb_connection_t* c, int screen, bool owned)
    : m_c(c)
    , m_screen(screen)
    , m_owned(owned)
{
}

X11Connection X11Connection::application()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return X11Connection(nullptr, 0, false);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11Connection(x11 ? x11->connection() : nullptr, 0, false);
}

// The source gives up the connection, so only one destructor closes it; the moved-from object is
// then invalid.
X11Connection::X11Connection(X11Connection&& other) noexcept
    : m_c(other.m_c)
    , m_screen(other.m_screen)
    , m_owned(other.m_owned)
{
    other.m_c = nullptr;
    other.m_owned = false;
}

X11Connection::~X11Connection()
{
    if (m_c && m_owned)
        xcb_disconnect(m_c);
}

xcb_window_t X11Connection::root() const
{
    if (!m_c)
        return XCB_WINDOW_NONE;
    // Steps to the default screen: for screen 1 the iterator advances once. If the server has
    // fewer screens, `rem` reaches 0 and the answer is XCB_WINDOW_NONE.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; it.rem && i < m_screen; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t X11Connection::atom(const char* name, bool onlyIfExists) const
{
    if (!m_c)
        return XCB_ATOM_NONE;
    auto cookie = xcb_intern_atom(m_c, onlyIfExists ? 1 : 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

QString X11Connection::atomName(xcb_atom_t a) const
{
    if (!m_c)
        return {};
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, a), nullptr);
    if (!reply)
        return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

// Items beyond `max` are cut without notice. A property of another type comes back with no value,
// so it reads as empty.
std::vector<uint32_t> X11Connection::cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                               uint32_t max) const
{
    std::vector<uint32_t> out;
    if (!m_c || property == XCB_ATOM_NONE)
        return out;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, property, type, 0, max), nullptr);
    if (!reply)
        return out;
    if (reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        out.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

QByteArray X11Connection::bytes(xcb_window_t w, xcb_atom_t property, uint32_t maxBytes) const
{
    if (!m_c || property == XCB_ATOM_NONE)
        return {};
    // The request counts 4-byte units, so the limit is rounded up: 5 bytes ask for 2 units and may
    // return 8.
    auto cookie = xcb_get_property(m_c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_c, cookie, nullptr);
    if (!reply)
        return {};
    QByteArray out;
    if (reply->format == 8)
        out = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return out;
}

bool X11Connection::wmSupports(const char* name) const
{
    // Looked up without creating it: a name that no client has interned cannot be in the window
    // manager's list.
    const xcb_atom_t wanted = atom(name, true);
    if (wanted == XCB_ATOM_NONE)
        return false;
    for (uint32_t a : cardinals(root(), atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024))
        if (a == wanted)
            return true;
    return false;
}

// `data` may hold at most five values, the room in a 32-bit client message; those not given stay
// 0.
void X11Connection::sendToRoot(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data) const
{
    if (!m_c)
        return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = type;
    int i = 0;
    for (uint32_t d : data)
        ev.data.data32[i++] = d;
    // These two masks are the ones a window manager selects on the root, and so how the message
    // reaches it.
    xcb_send_event(m_c, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(m_c);
}

// The server handles a connection's requests in order, so the reply to this harmless query proves
// that the earlier ones are done. Sending it also flushes the queue.
void X11Connection::sync() const
{
    if (m_c)
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}
