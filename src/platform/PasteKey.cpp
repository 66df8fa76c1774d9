/*
 * Types Ctrl+V through XTest into the window that has the focus. Each public call opens its own X
 * connection and closes it on return, so nothing is shared with Qt's connection or kept between
 * calls. pasteInto() compares the id it is given, such as one from an earlier activeWindow(), with
 * the window active at that moment.
 */
#include "platform/PasteKey.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace {

struct Closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, Closer>;

Connection connect()
{
    // Under XWayland the platform is "xcb" as well, so WAYLAND_DISPLAY has to be looked at too.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return nullptr;
    return Connection(XOpenDisplay(nullptr));
}

quint64 active(Display* display)
{
    // True only looks the atom up: None means that nobody on this server has created it, so no
    // active window is announced.
    const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (property == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    quint64 window = 0;
    // Xlib hands out format 32 items as unsigned long, 8 bytes each on 64-bit Linux, hence the
    // cast below.
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return window;
}

} // namespace

namespace PasteKey {

bool available()
{
    const Connection display = connect();
    int event = 0, error = 0, major = 0, minor = 0;
    return display && XTestQueryExtension(display.get(), &event, &error, &major, &minor);
}

quint64 activeWindow()
{
    const Connection display = connect();
    return display ? active(display.get()) : 0;
}

bool pasteInto(quint64 window)
{
    const Connection display = connect();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || window == 0 || !XTestQueryExtension(display.get(), &event, &error, &major, &minor)
        || active(display.get()) != window)
        return false;
    const KeyCode control = XKeysymToKeycode(display.get(), XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display.get(), XK_v);
    // A keycode of 0 means that no key of the current mapping gives the symbol.
    if (control == 0 || v == 0)
        return false;
    // Control goes down first and up last, so that V is pressed and released while it is held.
    XTestFakeKeyEvent(display.get(), control, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), v, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), v, False, CurrentTime);
    XTestFakeKeyEvent(display.get(), control, False, CurrentTime);
    // Sends the buffered events and waits until the server has handled them.
    XSync(display.get(), False);
    return true;
}

} // namespace PasteKey
