/*
 * Finds out whether watched windows are hidden by asking the X server on a timer. watch() adds a
 * window and starts the timer; check() compares each window's frame with the opaque windows
 * stacked above it, stores the result and signals a change. covered() only reads that stored
 * result, so it is as old as the last check. system() hands out one shared object, or one that
 * reports nothing when Qt does not run on xcb.
 */
#include "platform/X11WindowOcclusion.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Qt's own connection, borrowed: it must not be closed here. Null when the application does not
// run on xcb.
xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes over a reply that xcb allocated with malloc. A null reply is fine and tests false.
template<typename T>
Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

// Stands in where there is no X connection: it watches nothing and never signals.
class NullWindowOcclusion : public WindowOcclusion {
public:
    bool available() const override { return false; }
    void watch(QWindow*) override {}
    bool covered(const QWindow*) const override { return false; }
};

// Whether the opaque windows above `window`'s top-level frame hide it all.
bool coveredOnServer(xcb_connection_t* c, xcb_window_t window)
{
    // Up to the child of the root that holds it (the window manager's frame).
    xcb_window_t top = window, root = XCB_WINDOW_NONE;
    // The depth is capped. If the cap is hit, `top` is not a child of the root, the search below
    // fails and the window counts as visible.
    for (int depth = 0; depth < 16; ++depth) {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree)
            return false;
        root = tree->root;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    auto siblings = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!geometry || !siblings)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(siblings.get());
    const int count = xcb_query_tree_children_length(siblings.get());
    int at = 0; // children come bottom first
    while (at < count && children[at] != top)
        ++at;
    // The window left the stack between the two queries; in doubt it is visible.
    if (at == count)
        return false;
    // X keeps the border outside the width: 800 wide with a border of 2 covers 804.
    QRegion visible(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                    geometry->height + 2 * geometry->border_width);
    // Ask for every window above at once, then read the answers.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> above;
    for (int i = at + 1; i < count; ++i)
        above.emplace_back(xcb_get_window_attributes(c, children[i]), xcb_get_geometry(c, children[i]));
    for (const auto& [attributesCookie, geometryCookie] : above) {
        auto attributes = reply(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
        auto g = reply(xcb_get_geometry_reply(c, geometryCookie, nullptr));
        // Skips what may not hide anything: windows already gone, unmapped or input-only, and
        // those of depth 32, whose pixels may be translucent.
        if (!attributes || !g || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || g->depth == 32)
            continue;
        // Several windows can hide one together: over a 100 by 100 frame, two of 50 by 100 side by
        // side leave nothing visible.
        visible -= QRegion(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    }
    return visible.isEmpty();
}

} // namespace

std::shared_ptr<WindowOcclusion> WindowOcclusion::system()
{
    // Weak, so the object lives only as long as a caller holds it; the next call after that makes
    // a new one.
    static std::weak_ptr<WindowOcclusion> shared;
    if (auto existing = shared.lock())
        return existing;
    std::shared_ptr<WindowOcclusion> made;
    if (connection())
        made = std::make_shared<X11WindowOcclusion>();
    else
        made = std::make_shared<NullWindowOcclusion>();
    shared = made;
    return made;
}

X11WindowOcclusion::X11WindowOcclusion()
{
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, &X11WindowOcclusion::check);
}

bool X11WindowOcclusion::available() const
{
    return connection() != nullptr;
}

// Null and repeated windows are ignored. Until the first check a new window counts as not covered.
void X11WindowOcclusion::watch(QWindow* window)
{
    if (!window || m_windows.contains(window))
        return;
    m_windows.append(window);
    if (!m_timer.isActive())
        m_timer.start();
}

bool X11WindowOcclusion::covered(const QWindow* window) const
{
    return m_covered.value(window, false);
}

void X11WindowOcclusion::check()
{
    // The list holds QPointers, which turn null when their window is destroyed.
    m_windows.removeAll(nullptr);
    for (auto it = m_covered.begin(); it != m_covered.end();) {
        // The keys are plain pointers that may dangle, so they are only compared, never followed.
        if (!m_windows.contains(const_cast<QWindow*>(it.key())))
            it = m_covered.erase(it);
        else
            ++it;
    }
    if (m_windows.isEmpty()) {
        // Nothing left to poll for; watch() starts the timer again.
        m_timer.stop();
        return;
    }
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // A copy, because a slot on coveredChanged may call watch() and change the list during the
    // loop.
    const QList<QPointer<QWindow>> windows = m_windows;
    for (const QPointer<QWindow>& window : windows) {
        // A slot may also have deleted a later window. Further down, handle() is tested before
        // winId(), which would otherwise create the native window.
        if (!window)
            continue;
        // A hidden window is not covered; it is not drawn anyway.
        const bool now = window->isVisible() && window->handle()
            && coveredOnServer(c, xcb_window_t(window->winId()));
        // An unknown window counts as not covered, so a first result of false signals nothing. The
        // new state is stored before the signal, so a slot that calls covered() sees it.
        if (m_covered.value(window, false) != now) {
            m_covered.insert(window, now);
            emit coveredChanged(window, now);
        }
    }
}
