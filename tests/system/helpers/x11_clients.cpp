// Plays a window manager on a bare X server: makes three client windows (an
// app, a panel and a desktop), lists them in _NET_CLIENT_LIST with their
// _NET_WM_PID, then prints what AppFinder::windowPids(X11WindowList()) finds, one pid a line.
#include "system/AppFinder.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Returns the atom for a name, creating it if the server does not know it yet, as on a bare
// server. Without a reply the result is XCB_ATOM_NONE. The reply is allocated by xcb and must be
// freed here.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    // The pid 4242 owns two windows, one typed as normal and one without a type, so the list holds
    // a repeated pid as well as an untyped window.
    const struct {
        uint32_t pid;
        const char* type; // nullptr: no type
    } clients[] = {{4242, "_NET_WM_WINDOW_TYPE_NORMAL"}, {4343, "_NET_WM_WINDOW_TYPE_DOCK"},
                   {4444, "_NET_WM_WINDOW_TYPE_DESKTOP"}, {4545, nullptr}, {4242, nullptr}};
    std::vector<xcb_window_t> windows;
    for (const auto& client : clients) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &client.pid);
        if (client.type) {
            const xcb_atom_t type = atom(c, client.type);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, typeAtom, XCB_ATOM_ATOM, 32, 1, &type);
        }
        windows.push_back(w);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                        uint32_t(windows.size()), windows.data());
    xcb_flush(c);

    // A flush only sends the requests. Waiting for this reply ensures that the server has handled
    // all of them, so the finder sees the complete list even over another connection.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    for (int pid : AppFinder::windowPids(X11WindowList()))
        std::printf("%d\n", pid);
    // The windows belong to this connection and vanish with it, so it stays open until the finder
    // is done.
    xcb_disconnect(c);
    return 0;
}
