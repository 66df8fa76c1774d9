#include "platform/OverlayWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

QString atomName(xcb_connection_t* c, xcb_atom_t a)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
    if (!reply)
        return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<uint32_t> out;
    auto cookie = xcb_get_property(c, 0, w, property, type, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return out;
    if (reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        out.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

// A client message to the root window, as EWMH asks of a mapped window.
void sendToRoot(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = type;
    int i = 0;
    for (uint32_t d : data)
        ev.data.data32[i++] = d;
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

} // namespace

OverlayWindow::Session OverlayWindow::session()
{
    if (connection())
        return Session::X11;
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QString();
    if (platform.startsWith(QLatin1String("wayland")) && qEnvironmentVariableIsEmpty("DISPLAY"))
        return Session::WaylandOnly;
    return Session::Other;
}

bool OverlayWindow::available()
{
    return connection() != nullptr;
}

bool OverlayWindow::applyDesktopHints(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return false;
    const auto w = xcb_window_t(window->winId());
    const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t netDesktop = atom(c, "_NET_WM_DESKTOP");
    const xcb_atom_t wanted[] = {
        atom(c, "_NET_WM_STATE_STICKY"),
        atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
        atom(c, "_NET_WM_STATE_SKIP_PAGER"),
        atom(c, "_NET_WM_STATE_ABOVE"),
    };
    // The property itself, for the window manager that reads it at map time
    // (and for none at all); the states Qt set stay.
    std::vector<uint32_t> states = cardinals(c, w, netState, XCB_ATOM_ATOM);
    for (xcb_atom_t a : wanted) {
        if (a != XCB_ATOM_NONE && std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netState, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netDesktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // The requests, for a window manager that already manages the window.
    if (window->isVisible()) {
        constexpr uint32_t add = 1, sourceApplication = 1;
        sendToRoot(c, w, netState, {add, wanted[0], wanted[1], sourceApplication, 0});
        sendToRoot(c, w, netState, {add, wanted[2], wanted[3], sourceApplication, 0});
        sendToRoot(c, w, netDesktop, {allDesktops, sourceApplication, 0, 0, 0});
    }
    xcb_flush(c);
    return true;
}

bool OverlayWindow::placeAbove(QWindow* window, QWindow* sibling)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !sibling)
        return false;
    const auto w = xcb_window_t(window->winId());
    const auto s = xcb_window_t(sibling->winId());
    // Directly when nobody reparents the windows; through the window manager otherwise.
    const uint32_t values[] = {s, XCB_STACK_MODE_ABOVE};
    auto cookie = xcb_configure_window_checked(c, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie))
        std::free(error); // not siblings under a reparenting manager
    constexpr uint32_t sourceApplication = 1;
    sendToRoot(c, w, atom(c, "_NET_RESTACK_WINDOW"), {sourceApplication, s, XCB_STACK_MODE_ABOVE, 0, 0});
    xcb_flush(c);
    return true;
}

void OverlayWindow::setInputTransparent(QWindow* window, bool transparent)
{
    if (window)
        window->setFlag(Qt::WindowTransparentForInput, transparent);
}

OverlayWindow::Pointer OverlayWindow::pointer()
{
    Pointer p;
    xcb_connection_t* c = connection();
    if (!c)
        return p;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr);
    if (!reply)
        return p;
    const qreal dpr = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    p.valid = true;
    p.position = QPoint(qRound(reply->root_x / dpr), qRound(reply->root_y / dpr));
    p.left = reply->mask & XCB_BUTTON_MASK_1;
    p.middle = reply->mask & XCB_BUTTON_MASK_2;
    p.right = reply->mask & XCB_BUTTON_MASK_3;
    std::free(reply);
    return p;
}

QStringList OverlayWindow::netWmState(QWindow* window)
{
    QStringList names;
    xcb_connection_t* c = connection();
    if (!c || !window)
        return names;
    for (uint32_t a : cardinals(c, xcb_window_t(window->winId()), atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM))
        names << atomName(c, a);
    return names;
}

qint64 OverlayWindow::netWmDesktop(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return -1;
    const auto values = cardinals(c, xcb_window_t(window->winId()), atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
    return values.empty() ? -1 : qint64(values.front());
}
