/*
 * Gives overlay and cover widgets their window flags and passes the desktop hints on to
 * OverlayWindow. prepare and prepareCover set flags first and end in keepHints, which creates the
 * native window and applies the hints; an installed HintKeeper applies them again on later show
 * events. setClickThrough and raiseAbove then change a widget that is already set up.
 */
#include "platform/views/Overlay.h"

#include "platform/OverlayWindow.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Re-applies the desktop hints whenever the window is mapped again: the
// window manager forgets them when a window is withdrawn.
class HintKeeper : public QObject {
public:
    HintKeeper(QObject* parent, bool below)
        : QObject(parent)
        , m_below(below)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->windowHandle())
                OverlayWindow::applyDesktopHints(w->windowHandle(), m_below);
        }
        // The event is only observed; the widget still gets it.
        return false;
    }

private:
    bool m_below = false;
};

void keepHints(QWidget* widget, bool below)
{
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    if (!widget->findChild<HintKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        widget->installEventFilter(new HintKeeper(widget, below));
    // The native window exists from here on, so the hints can go on before mapping.
    widget->winId();
    // windowHandle() is null until winId() has created the native window.
    OverlayWindow::applyDesktopHints(widget->windowHandle(), below);
}

} // namespace

void Overlay::prepare(QWidget* widget, bool clickThrough)
{
    if (!widget)
        return;
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                            | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    if (clickThrough)
        flags |= Qt::WindowTransparentForInput;
    // Replaces all earlier flags, and Qt hides a visible widget when its flags change, so prepare
    // before showing.
    widget->setWindowFlags(flags);
    // Must precede keepHints: whether the native window has an alpha channel is settled when it is
    // created.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    keepHints(widget, false);
}

void Overlay::prepareCover(QWidget* widget)
{
    if (!widget)
        return;
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput
                           | Qt::NoDropShadowWindowHint);
    keepHints(widget, true);
}

void Overlay::setClickThrough(QWidget* widget, bool clickThrough)
{
    if (!widget)
        return;
    // An existing native window is changed directly, since setWindowFlag would hide a visible
    // widget. Without one, the flag waits for the window's creation.
    if (widget->windowHandle())
        OverlayWindow::setInputTransparent(widget->windowHandle(), clickThrough);
    else
        widget->setWindowFlag(Qt::WindowTransparentForInput, clickThrough);
}

void Overlay::raiseAbove(QWidget* widget, QWidget* below)
{
    // Stacking needs both native windows; if either is missing, the order stays as it is.
    if (widget && below && widget->windowHandle() && below->windowHandle())
        OverlayWindow::placeAbove(widget->windowHandle(), below->windowHandle());
}
