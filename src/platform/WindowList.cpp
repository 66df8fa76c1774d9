#include "platform/WindowList.h"

#include "platform/X11Connection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The properties of one client window, asked for all at once.
struct Atoms {
    explicit Atoms(const X11Connection& x)
        : clientList(x.atom("_NET_CLIENT_LIST"))
        , pid(x.atom("_NET_WM_PID"))
        , type(x.atom("_NET_WM_WINDOW_TYPE"))
        , typeDesktop(x.atom("_NET_WM_WINDOW_TYPE_DESKTOP"))
        , typeDock(x.atom("_NET_WM_WINDOW_TYPE_DOCK"))
        , name(x.atom("_NET_WM_NAME"))
    {
    }
    xcb_atom_t clientList, pid, type, typeDesktop, typeDock, name;
};

std::vector<uint32_t> clientList(const X11Connection& x, const Atoms& a)
{
    return x.cardinals(x.root(), a.clientList, XCB_ATOM_WINDOW, 8192);
}

bool desktopOwn(const X11Connection& x, const Atoms& a, xcb_window_t w)
{
    const auto types = x.cardinals(w, a.type, XCB_ATOM_ATOM, 32);
    return std::any_of(types.begin(), types.end(),
                       [&](uint32_t t) { return t == a.typeDesktop || t == a.typeDock; });
}

WindowList::Window describe(const X11Connection& x, const Atoms& a, xcb_window_t w)
{
    WindowList::Window window;
    window.id = w;
    const auto pid = x.cardinals(w, a.pid, XCB_ATOM_CARDINAL, 1);
    if (pid.size() == 1 && int(pid[0]) > 0)
        window.pid = int(pid[0]);
    // WM_CLASS is "instance\0class\0".
    const QList<QByteArray> wmClass = x.bytes(w, XCB_ATOM_WM_CLASS, 1024).split('\0');
    if (wmClass.size() >= 2)
        window.className = QString::fromLocal8Bit(wmClass[1]);
    const QByteArray utf8 = x.bytes(w, a.name);
    window.title = utf8.isEmpty() ? QString::fromLatin1(x.bytes(w, XCB_ATOM_WM_NAME)) : QString::fromUtf8(utf8);
    return window;
}

} // namespace

X11WindowList::X11WindowList(QByteArray display)
    : m_display(std::move(display))
{
}

bool X11WindowList::available() const
{
    const X11Connection x(m_display);
    if (!x.valid())
        return false;
    if (x.wmSupports("_NET_CLIENT_LIST"))
        return true;
    // A window manager that lists its clients without saying so.
    const Atoms a(x);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, x.root(), a.clientList, XCB_ATOM_WINDOW, 0, 0), nullptr);
    const bool listed = reply && reply->type == XCB_ATOM_WINDOW;
    std::free(reply);
    return listed;
}

QList<WindowList::Window> X11WindowList::windows() const
{
    QList<Window> out;
    const X11Connection x(m_display);
    if (!x.valid())
        return out;
    const Atoms a(x);
    for (uint32_t w : clientList(x, a)) {
        if (!desktopOwn(x, a, w))
            out << describe(x, a, w);
    }
    return out;
}

std::optional<WindowList::Window> X11WindowList::active() const
{
    const X11Connection x(m_display);
    if (!x.valid())
        return std::nullopt;
    const auto active = x.cardinals(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (active.size() != 1 || active[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    const Atoms a(x);
    const auto listed = clientList(x, a);
    if (std::find(listed.begin(), listed.end(), active[0]) == listed.end() || desktopOwn(x, a, active[0]))
        return std::nullopt;
    return describe(x, a, active[0]);
}

bool X11WindowList::close(quint32 window)
{
    const X11Connection x(m_display);
    if (!x.valid())
        return false;
    // Only windows that the list offers: never the root, a panel or a
    // window that some id from elsewhere happens to name.
    const Atoms a(x);
    const auto listed = clientList(x, a);
    if (std::find(listed.begin(), listed.end(), window) == listed.end() || desktopOwn(x, a, window))
        return false;

    if (x.wmSupports("_NET_CLOSE_WINDOW")) {
        // Source 2: a request on the user's behalf, as a pager's close button.
        x.sendToRoot(window, x.atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2});
        x.sync();
        return true;
    }
    // No window manager that closes windows: ask the client itself, if it
    // takes that request.
    const xcb_atom_t protocols = x.atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = x.atom("WM_DELETE_WINDOW");
    const auto offered = x.cardinals(window, protocols, XCB_ATOM_ATOM, 32);
    if (std::find(offered.begin(), offered.end(), deleteWindow) == offered.end())
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = protocols;
    ev.data.data32[0] = deleteWindow;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    x.sync();
    return true;
}
