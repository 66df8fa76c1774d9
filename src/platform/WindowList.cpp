/*
 * Answers questions about the desktop's windows from properties on the X root window and on the
 * windows themselves. Each public method of X11WindowList that needs the server opens a connection
 * for that one call and gives an empty or false answer when it is invalid. From there clientList()
 * reads the ids, describe() turns them into Window values and drops desktop and dock windows, and
 * listed() does both for a single id. active(), close() and minimize() pass their id through
 * listed(), so they accept exactly what windows() would offer. No state but the display name
 * outlives a call.
 */
#include "platform/WindowList.h"

#include "platform/X11Connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The atoms the list needs, interned in one round trip.
struct Atoms {
    // Sends all eight requests before it reads the first reply, so the wait is about one round
    // trip. A failed reply leaves that atom at XCB_ATOM_NONE.
    explicit Atoms(const X11Connection& x)
    {
        static constexpr const char* kNames[] = {"_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
                                                 "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",
                                                 "_NET_WM_NAME", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"};
        // Paired with kNames by index: a new atom needs its name and its target at the same
        // position in both arrays.
        xcb_atom_t* const out[] = {&clientList, &pid, &type, &typeDesktop, &typeDock, &name, &gtkAppId, &kdeDesktopFile};
        xcb_intern_atom_cookie_t cookies[std::size(kNames)];
        // The 0 means "create if missing", so a name that no client has used yet still gets an
        // atom.
        for (size_t i = 0; i < std::size(kNames); ++i)
            cookies[i] = xcb_intern_atom(x.get(), 0, uint16_t(std::strlen(kNames[i])), kNames[i]);
        for (size_t i = 0; i < std::size(kNames); ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x.get(), cookies[i], nullptr);
            *out[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
    }
    xcb_atom_t clientList = XCB_ATOM_NONE, pid = XCB_ATOM_NONE, type = XCB_ATOM_NONE,
               typeDesktop = XCB_ATOM_NONE, typeDock = XCB_ATOM_NONE, name = XCB_ATOM_NONE,
               gtkAppId = XCB_ATOM_NONE, kdeDesktopFile = XCB_ATOM_NONE;
};

// Reads at most 8192 ids; a longer list is cut there. A missing property gives an empty list, the
// same as no windows.
std::vector<uint32_t> clientList(const X11Connection& x, const Atoms& a)
{
    return x.cardinals(x.root(), a.clientList, XCB_ATOM_WINDOW, 8192);
}

// Asks for the properties of every window at once and then reads the
// answers: one round trip to the X server instead of one per property.
QList<WindowList::Window> describe(const X11Connection& x, const Atoms& a, const std::vector<uint32_t>& ids)
{
    xcb_connection_t* c = x.get();
    // The pending replies of one window. Each cookie is redeemed once, in the loop further down.
    struct Asked {
        xcb_window_t id;
        xcb_get_property_cookie_t type, pid, wmClass, name, wmName, gtkAppId, kdeDesktopFile;
    };
    std::vector<Asked> asked;
    for (uint32_t id : ids) {
        // Lengths count 4-byte units, not bytes: up to 32 types, one pid, 1024 bytes of class or
        // app id and 4096 bytes of title. The text properties accept any type here; their format
        // is checked when the reply is read.
        asked.push_back({id, xcb_get_property(c, 0, id, a.type, XCB_ATOM_ATOM, 0, 32),
                         xcb_get_property(c, 0, id, a.pid, XCB_ATOM_CARDINAL, 0, 1),
                         xcb_get_property(c, 0, id, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                         xcb_get_property(c, 0, id, a.name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                         xcb_get_property(c, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                         xcb_get_property(c, 0, id, a.gtkAppId, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                         xcb_get_property(c, 0, id, a.kdeDesktopFile, XCB_GET_PROPERTY_TYPE_ANY, 0, 256)});
    }
    // Redeems a cookie for a 32-bit property. A window that has closed since the list was read
    // gives a null reply, and that, like a wrong format, yields an empty vector.
    const auto values32 = [c](xcb_get_property_cookie_t cookie) {
        std::vector<uint32_t> out;
        if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr)) {
            if (r->format == 32) {
                const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r));
                // The value length is in bytes: 12 bytes make 3 values.
                out.assign(data, data + xcb_get_property_value_length(r) / 4);
            }
            std::free(r);
        }
        return out;
    };
    // The same for 8-bit properties, copied out before the reply is freed.
    const auto bytes = [c](xcb_get_property_cookie_t cookie) {
        QByteArray out;
        if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr)) {
            if (r->format == 8)
                out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            std::free(r);
        }
        return out;
    };

    QList<WindowList::Window> out;
    for (const Asked& w : asked) {
        // Every reply is taken, so that none is left waiting in the connection.
        const auto types = values32(w.type);
        const auto pid = values32(w.pid);
        // "a\0B\0" splits into "a", "B" and an empty part, so the class is at index 1. A missing
        // property splits into one empty part, which the size check below turns away.
        const QList<QByteArray> wmClass = bytes(w.wmClass).split('\0'); // "instance\0class\0"
        const QByteArray utf8 = bytes(w.name);
        const QByteArray latin1 = bytes(w.wmName);
        const QByteArray gtkAppId = bytes(w.gtkAppId);
        const QByteArray kdeDesktopFile = bytes(w.kdeDesktopFile);
        // The desktop's own windows: its background and its panels.
        if (std::any_of(types.begin(), types.end(), [&](uint32_t t) { return t == a.typeDesktop || t == a.typeDock; }))
            continue;
        WindowList::Window window;
        window.id = w.id;
        // A pid that does not fit a positive int is treated as unset: 4294967295 becomes -1 and
        // the field stays 0.
        if (pid.size() == 1 && int(pid[0]) > 0)
            window.pid = int(pid[0]);
        if (wmClass.size() >= 2)
            window.className = QString::fromLocal8Bit(wmClass[1]);
        // _NET_WM_NAME holds UTF-8 and is preferred; WM_NAME is the older fallback, read as
        // Latin-1.
        window.title = utf8.isEmpty() ? QString::fromLatin1(latin1) : QString::fromUtf8(utf8);
        // GTK's id wins over KDE's. Only the text before the first NUL is kept, since a property
        // may carry a terminator.
        window.appId = QString::fromUtf8(gtkAppId.isEmpty() ? kdeDesktopFile : gtkAppId).section('\0', 0, 0);
        out << window;
    }
    return out;
}

// The app window `id` of the client list, if it is one.
std::optional<WindowList::Window> listed(const X11Connection& x, const Atoms& a, uint32_t id)
{
    const auto ids = clientList(x, a);
    // Checked against a fresh list, so an id that has since closed is turned away before its
    // properties are asked for.
    if (id == XCB_WINDOW_NONE || std::find(ids.begin(), ids.end(), id) == ids.end())
        return std::nullopt;
    const QList<WindowList::Window> found = describe(x, a, {id});
    // Empty when describe() dropped the window as a desktop or dock.
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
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
    // A length of 0 fetches the property's type without its content. An unset property has type
    // None, so only a list that exists counts, even an empty one.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, x.root(), a.clientList, XCB_ATOM_WINDOW, 0, 0), nullptr);
    const bool listed = reply && reply->type == XCB_ATOM_WINDOW;
    std::free(reply);
    return listed;
}

QList<WindowList::Window> X11WindowList::windows() const
{
    const X11Connection x(m_display);
    if (!x.valid())
        return {};
    const Atoms a(x);
    return describe(x, a, clientList(x, a));
}

std::optional<WindowList::Window> X11WindowList::active() const
{
    const X11Connection x(m_display);
    if (!x.valid())
        return std::nullopt;
    // The property names a single window. With no focus it may hold 0, which listed() rejects as
    // XCB_WINDOW_NONE.
    const auto active = x.cardinals(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (active.size() != 1)
        return std::nullopt;
    return listed(x, Atoms(x), active[0]);
}

// True means that the request was delivered to the server, not that the window has closed: the app
// may still refuse.
bool X11WindowList::close(quint32 window)
{
    const X11Connection x(m_display);
    if (!x.valid())
        return false;
    // Only windows that the list offers: never the root, a panel or a
    // window that some id from elsewhere happens to name.
    if (!listed(x, Atoms(x), window))
        return false;

    if (x.wmSupports("_NET_CLOSE_WINDOW")) {
        // Source 2: a request on the user's behalf, as a pager's close button.
        x.sendToRoot(window, x.atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2});
        // The connection closes when this method returns, so wait until the server has taken the
        // request.
        x.sync();
        return true;
    }
    // No window manager that closes windows: ask the client itself, if it
    // takes that request.
    const xcb_atom_t protocols = x.atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = x.atom("WM_DELETE_WINDOW");
    const auto offered = x.cardinals(window, protocols, XCB_ATOM_ATOM, 32);
    // A client that does not list WM_DELETE_WINDOW would ignore the message, so report failure
    // instead of sending it.
    if (std::find(offered.begin(), offered.end(), deleteWindow) == offered.end())
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = protocols;
    ev.data.data32[0] = deleteWindow;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the app itself.
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    x.sync();
    return true;
}

bool X11WindowList::minimize(quint32 window)
{
    const X11Connection x(m_display);
    if (!x.valid() || !listed(x, Atoms(x), window))
        return false;
    // ICCCM's request to iconify: WM_CHANGE_STATE with IconicState (3).
    x.sendToRoot(window, x.atom("WM_CHANGE_STATE"), {3});
    x.sync();
    return true;
}

bool X11WindowList::desktopWindow() const
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const X11Connection x(m_display);
    if (!x.valid())
        return false;
    const Atoms a(x);
    // Reads the types directly, because describe() leaves out the very windows sought here. It
    // costs one round trip per window until the first match.
    for (uint32_t id : clientList(x, a)) {
        const auto types = x.cardinals(id, a.type, XCB_ATOM_ATOM, 32);
        if (std::find(types.begin(), types.end(), a.typeDesktop) != types.end())
            return true;
    }
    return false;
}
