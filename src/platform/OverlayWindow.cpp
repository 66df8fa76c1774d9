/*
 * Does through xcb what Qt does not offer for these windows: window manager hints, stacking, the
 * pointer and reading properties back. The X methods each fetch X11Connection::application() anew
 * and report failure by their return value when it has no connection; setInputTransparent() uses
 * Qt's own flag instead. Hints and stacking go two ways, straight to the window and as messages to
 * the root, because which one takes effect depends on whether a window manager already handles the
 * window. Both writers flush at the end, since xcb only buffers requests.
 */
#include "platform/OverlayWindow.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>


OverlayWindow::Session OverlayWindow::session()
{
    if (X11Connection::application().valid())
        return Session::X11;
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QString();
    // With DISPLAY set an X server may still be within reach through XWayland, so such a session
    // counts as Other.
    if (platform.startsWith(QLatin1String("wayland")) && qEnvironmentVariableIsEmpty("DISPLAY"))
        return Session::WaylandOnly;
    return Session::Other;
}

bool OverlayWindow::available()
{
    return X11Connection::application().valid();
}

bool OverlayWindow::applyDesktopHints(QWindow* window, bool below)
{
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c || !window)
        return false;
    // winId() creates the native window when there is none yet, which is what lets the hints be
    // set before the first show.
    const auto w = xcb_window_t(window->winId());
    const xcb_atom_t netState = x.atom("_NET_WM_STATE");
    const xcb_atom_t netDesktop = x.atom("_NET_WM_DESKTOP");
    const xcb_atom_t wanted[] = {
        x.atom("_NET_WM_STATE_STICKY"),
        x.atom("_NET_WM_STATE_SKIP_TASKBAR"),
        x.atom("_NET_WM_STATE_SKIP_PAGER"),
        x.atom(below ? "_NET_WM_STATE_BELOW" : "_NET_WM_STATE_ABOVE"),
    };
    // The property itself, for the window manager that reads it at map time
    // (and for none at all); the states Qt set stay.
    std::vector<uint32_t> states = x.cardinals(w, netState, XCB_ATOM_ATOM);
    // Atoms that came back as none are left out and states already present are not doubled, so a
    // repeated call with the same `below` adds nothing.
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
        // One _NET_WM_STATE message has room for two states, so the four go out as two messages.
        x.sendToRoot(w, netState, {add, wanted[0], wanted[1], sourceApplication, 0});
        x.sendToRoot(w, netState, {add, wanted[2], wanted[3], sourceApplication, 0});
        x.sendToRoot(w, netDesktop, {allDesktops, sourceApplication, 0, 0, 0});
    }
    xcb_flush(c);
    return true;
}

bool OverlayWindow::placeAbove(QWindow* window, QWindow* sibling)
{
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c || !window || !sibling)
        return false;
    const auto w = xcb_window_t(window->winId());
    const auto s = xcb_window_t(sibling->winId());
    // Directly when nobody reparents the windows; through the window manager otherwise.
    const uint32_t values[] = {s, XCB_STACK_MODE_ABOVE};
    // The checked form brings a BadMatch back to the next lines instead of into the event queue,
    // where Qt would meet it. Waiting for it costs a round trip to the server.
    auto cookie = xcb_configure_window_checked(c, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie))
        std::free(error); // not siblings under a reparenting manager
    constexpr uint32_t sourceApplication = 1;
    x.sendToRoot(w, x.atom("_NET_RESTACK_WINDOW"), {sourceApplication, s, XCB_STACK_MODE_ABOVE, 0, 0});
    xcb_flush(c);
    // True says that the requests were sent, not that the window manager followed them.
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
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c)
        return p;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, x.root()), nullptr);
    if (!reply)
        return p;
    // The server counts physical pixels from the root's corner. They are divided by the primary
    // screen's ratio, whichever screen the pointer is on: root_x 301 at 2.0 gives 150.5, rounded
    // to 151.
    const qreal dpr = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    p.valid = true;
    p.position = QPoint(qRound(reply->root_x / dpr), qRound(reply->root_y / dpr));
    p.left = reply->mask & XCB_BUTTON_MASK_1;
    p.middle = reply->mask & XCB_BUTTON_MASK_2;
    p.right = reply->mask & XCB_BUTTON_MASK_3;
    // xcb allocates replies with malloc and leaves them to the caller, hence free and not delete.
    std::free(reply);
    return p;
}

QStringList OverlayWindow::netWmState(QWindow* window)
{
    QStringList names;
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c || !window)
        return names;
    for (uint32_t a : x.cardinals(xcb_window_t(window->winId()), x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
        names << x.atomName(a);
    return names;
}

qint64 OverlayWindow::netWmDesktop(QWindow* window)
{
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c || !window)
        return -1;
    const auto values = x.cardinals(xcb_window_t(window->winId()), x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
    // Widened to 64 bits so that "all desktops", 0xFFFFFFFF, comes out as 4294967295 and stays
    // distinct from -1 for unknown.
    return values.empty() ? -1 : qint64(values.front());
}
