#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The desktop's top-level app windows: which process owns each, which one
// has the focus, and polite requests to close one. Callable from any thread.
class WindowList {
public:
    struct Window {
        quint32 id = 0;
        int pid = 0;       // 0 when the window does not say
        QString className{}; // the app's class, e.g. "firefox"
        QString title{};
        QString appId{}; // the desktop file's id the app names, e.g. "org.gnome.Totem"; empty when none
        bool operator==(const Window&) const = default;
    };

    virtual ~WindowList() = default;
    // False when no window manager publishes its client list.
    virtual bool available() const = 0;
    // App windows in the window manager's order, the desktop's own (its
    // background, panels) left out. Empty when unavailable.
    virtual QList<Window> windows() const = 0;
    // The window with the focus; nothing when none or unavailable.
    virtual std::optional<Window> active() const = 0;
    // Asks an app window to close as its close button would, so the app can
    // ask about unsaved work or refuse; never forces it. False when the
    // window is not an app window of the list or cannot be asked.
    virtual bool close(quint32 window) = 0;
    // Asks the window manager to minimise an app window, as its minimise
    // button would. False when the window is not an app window of the list
    // or there is no one to ask.
    virtual bool minimize(quint32 window) = 0;
    // Whether a program draws the desktop in a window of its own (a file
    // manager's desktop with its icons); a bare window manager has none.
    // Where the desktop's own windows are not X11 windows (a Wayland
    // session), it cannot be seen and counts as there.
    virtual bool desktopWindow() const = 0;
};

// EWMH on X11 (XWayland included): _NET_CLIENT_LIST, _NET_ACTIVE_WINDOW,
// _NET_CLOSE_WINDOW, else WM_DELETE_WINDOW; the app id from GTK's and KDE's
// window properties. Each call opens its own short
// connection, so a restarted X server or another thread costs nothing.
class X11WindowList : public WindowList {
public:
    // `display` empty: $DISPLAY at the time of each call.
    explicit X11WindowList(QByteArray display = {});

    bool available() const override;
    QList<Window> windows() const override;
    std::optional<Window> active() const override;
    bool close(quint32 window) override;
    bool minimize(quint32 window) override;
    bool desktopWindow() const override;

private:
    QByteArray m_display;
};
