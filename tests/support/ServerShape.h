#pragma once

#include "platform/X11Connection.h"

#include <QRegion>

#include <xcb/shape.h>

#include <cstdlib>

// A window's bounding shape as the X server holds it, read on a connection
// of its own (the whole window when it was never cut).
inline QRegion serverShape(WId window)
{
    const X11Connection x;
    xcb_connection_t* c = x.get();
    QRegion region;
    if (!c)
        return region;
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, xcb_window_t(window), XCB_SHAPE_SK_BOUNDING), nullptr);
    if (!reply)
        return region;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return region;
}

// Owns the screen's compositing-manager selection as a compositing manager
// does, from a window on a connection of its own, until released.
class CompositorSelection {
public:
    CompositorSelection()
    {
        xcb_connection_t* c = m_x.get();
        if (!c)
            return;
        m_window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_x.screenNumber());
        xcb_set_selection_owner(c, m_window, m_x.atom(name.constData()), XCB_CURRENT_TIME);
        m_x.sync();
    }
    ~CompositorSelection() { release(); }
    CompositorSelection(const CompositorSelection&) = delete;
    CompositorSelection& operator=(const CompositorSelection&) = delete;

    void release()
    {
        if (m_window == XCB_WINDOW_NONE)
            return;
        xcb_destroy_window(m_x.get(), m_window);
        m_x.sync();
        m_window = XCB_WINDOW_NONE;
    }

private:
    X11Connection m_x;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};
