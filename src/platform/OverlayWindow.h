#pragma once

#include <QPoint>
#include <QString>

class QWindow;

// Floating, frameless windows above the desktop (the monster, its bubble,
// the paw, the ripple, the ring): the X11 parts Qt does not offer, through
// xcb. Every operation does nothing when the session has no X server.
class OverlayWindow {
public:
    enum class Session { X11, WaylandOnly, Other };

    // What the running session lets these windows do.
    static Session session();
    // True under X11 (also XWayland): sticky hints, stacking and the pointer work.
    static bool available();

    // Every workspace, no task bar or pager entry, above normal windows
    // (`below`: below them, above the desktop's own window and its icons).
    // Safe before and after the window is mapped; false without X11.
    static bool applyDesktopHints(QWindow* window, bool below = false);
    // Puts `window` directly above `sibling` (both top-level overlays).
    static bool placeAbove(QWindow* window, QWindow* sibling);
    // Clicks fall through to whatever lies beneath.
    static void setInputTransparent(QWindow* window, bool transparent);

    struct Pointer {
        bool valid = false;
        QPoint position;  // screen coordinates, device-independent pixels
        bool left = false;
        bool right = false;
        bool middle = false;
        bool anyButton() const { return left || right || middle; }
    };
    // Where the pointer is and which buttons are down, asked from the server.
    static Pointer pointer();

    // The window's _NET_WM_STATE atom names and _NET_WM_DESKTOP (tests, diagnostics).
    static QStringList netWmState(QWindow* window);
    static qint64 netWmDesktop(QWindow* window);
};
