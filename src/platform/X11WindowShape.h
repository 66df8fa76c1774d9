#pragma once

#include "platform/WindowShape.h"
#include "platform/X11Connection.h"

#include <memory>

class QSocketNotifier;

// The X Shape extension on Qt's own connection, so that a shape follows the
// window's other requests in order. Whether a compositing manager runs is
// watched on a connection of its own, through XFixes selection events on
// _NET_WM_CM_S<screen>, on the main thread.
class X11WindowShape : public WindowShape {
public:
    // `display` as X11Connection takes it ($DISPLAY when empty).
    explicit X11WindowShape(const QByteArray& display = {});
    ~X11WindowShape() override;

    bool available() const override;
    bool compositing() const override { return m_compositing; }
    void setShape(WId window, const QRegion& region) override;
    void clearShape(WId window) override;

private:
    bool ownerNow() const;
    void readEvents();

    X11Connection m_watch;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    uint8_t m_firstEvent = 0;
    bool m_watching = false;
    bool m_compositing = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
