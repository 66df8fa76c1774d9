#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <initializer_list>
#include <vector>

// One connection to an X server with the few property reads the desktop
// layers share. Thread-safe as xcb is; every read answers "nothing" on an
// invalid connection, so callers need not check twice.
class X11Connection {
public:
    // Its own connection to `display` ($DISPLAY when empty); invalid when no
    // X server answers there.
    explicit X11Connection(const QByteArray& display = {});
    // Qt's own connection, borrowed (invalid unless the application runs on
    // xcb).
    static X11Connection application();
    ~X11Connection();
    X11Connection(X11Connection&& other) noexcept;
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    X11Connection& operator=(X11Connection&&) = delete;

    bool valid() const { return m_c != nullptr; }
    xcb_connection_t* get() const { return m_c; }
    xcb_window_t root() const;
    int screenNumber() const { return m_screen; }

    // XCB_ATOM_NONE when it cannot be had (or, with `onlyIfExists`, when no
    // client has named it yet).
    xcb_atom_t atom(const char* name, bool onlyIfExists = false) const;
    QString atomName(xcb_atom_t atom) const;
    // A 32-bit property (CARDINAL, WINDOW, ATOM …) of at most `max` items.
    std::vector<uint32_t> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                    uint32_t max = 64) const;
    // The raw bytes of an 8-bit property of any type.
    QByteArray bytes(xcb_window_t w, xcb_atom_t property, uint32_t maxBytes = 4096) const;
    // Whether the window manager lists `name` in _NET_SUPPORTED.
    bool wmSupports(const char* name) const;
    // A client message about `w` to the root window, as EWMH asks of a
    // request to the window manager; flushed.
    void sendToRoot(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data) const;
    // Waits until the server has handled every request sent so far.
    void sync() const;

private:
    X11Connection(xcb_connection_t* c, int screen, bool owned);

    xcb_connection_t* m_c = nullptr;
    int m_screen = 0;
    bool m_owned = false;
};
