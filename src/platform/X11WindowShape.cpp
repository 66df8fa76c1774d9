/*
 * Sets and clears the bounding shape of windows through the X Shape extension, and tracks whether
 * a compositing manager owns the screen's selection. Shape requests go out on the application's
 * connection, while m_watch serves the selection watch. The constructor subscribes to owner
 * changes and then reads the owner; later events wake readEvents through the socket notifier,
 * which updates m_compositing and emits compositingChanged when it flips. If m_watch has no
 * connection, compositing() stays false.
 */
#include "platform/X11WindowShape.h"

#include <QSocketNotifier>

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <vector>

namespace {

bool shapeExtension(xcb_connection_t* c)
{
    // xcb keeps this reply per connection, so a repeated call costs no round trip; xcb owns it and
    // it must not be freed.
    const xcb_query_extension_reply_t* shape = c ? xcb_get_extension_data(c, &xcb_shape_id) : nullptr;
    return shape && shape->present;
}

} // namespace

X11WindowShape::X11WindowShape(const QByteArray& display)
    : m_watch(display)
{
    xcb_connection_t* c = m_watch.get();
    if (!c)
        return;
    // Screen 0 gives _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_watch.screenNumber());
    m_selection = m_watch.atom(name.constData());
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fixes && fixes->present && m_selection != XCB_ATOM_NONE) {
        // The server speaks XFixes to a client only after it asked for a version.
        std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr));
        m_firstEvent = fixes->first_event;
        xcb_xfixes_select_selection_input(c, m_watch.root(), m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
        m_watching = true;
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11WindowShape::readEvents);
    }
    // Read after subscribing, so that an owner change between the two steps is not missed. Without
    // XFixes this first answer is kept for good.
    m_compositing = ownerNow();
}

// Defined here because the unique_ptr needs the full QSocketNotifier type. The notifier is the
// last member, so it goes before the connection whose descriptor it reads.
X11WindowShape::~X11WindowShape() = default;

bool X11WindowShape::available() const
{
    return shapeExtension(X11Connection::application().get());
}

// A blocking round trip. A missing connection or atom and a failed reply count as no owner.
bool X11WindowShape::ownerNow() const
{
    xcb_connection_t* c = m_watch.get();
    if (!c || m_selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

void X11WindowShape::readEvents()
{
    if (xcb_connection_has_error(m_watch.get())) {
        // A broken socket stays readable and would wake the notifier without end.
        m_notifier->setEnabled(false); // the server went away
        return;
    }
    bool changed = false;
    // Takes every queued event, since one wake-up may stand for several.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_watch.get())) {
        if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
            changed = true;
        std::free(event);
    }
    // Asked again rather than read from the event: a burst of changes ends
    // in whatever holds now.
    if (changed && ownerNow() != m_compositing) {
        m_compositing = !m_compositing;
        emit compositingChanged(m_compositing);
    }
}

// An empty region sends zero rectangles, which hides the whole window; clearShape is what restores
// it. Positions must fit 16 signed bits, sizes 16 unsigned.
void X11WindowShape::setShape(WId window, const QRegion& region)
{
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!shapeExtension(c) || !window)
        return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         xcb_window_t(window), 0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(c);
}

void X11WindowShape::clearShape(WId window)
{
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!shapeExtension(c) || !window)
        return;
    // Setting no pixmap as the mask removes the shape, and the window is its plain rectangle
    // again.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, xcb_window_t(window), 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}
