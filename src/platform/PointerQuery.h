#pragma once

#include "platform/OverlayWindow.h"

// Where the pointer is on the screen and which buttons are down, asked at
// any moment (also while another program drags something).
class PointerQuery {
public:
    using State = OverlayWindow::Pointer;

    virtual ~PointerQuery() = default;
    // False where the session does not tell (no X server).
    virtual bool available() const = 0;
    // Invalid while unavailable.
    virtual State state() const = 0;
};

// The X server's answer (also under XWayland).
class X11PointerQuery : public PointerQuery {
public:
    bool available() const override;
    State state() const override;
};
