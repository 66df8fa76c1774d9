#include "platform/views/OwnWindowsAbove.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

OwnWindowsAbove::OwnWindowsAbove(QWidget* overlay)
    : QObject(overlay)
    , m_overlay(overlay)
{
    QCoreApplication::instance()->installEventFilter(this);
}

OwnWindowsAbove::~OwnWindowsAbove()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool OwnWindowsAbove::eventFilter(QObject* watched, QEvent* event)
{
    // Shown, not yet mapped: the window manager reads the owner at mapping.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget == m_overlay || !m_overlay || !m_overlay->isVisible())
        return false;
    if (widget->windowType() == Qt::Tool && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Another floating window (the bubble) is raised as it comes up and
        // would cover an open alert: lift the dialogs again once it is up.
        QTimer::singleShot(0, this, &OwnWindowsAbove::raiseDialogs);
        return false;
    }
    if (widget->windowType() != Qt::Dialog)
        return false;
    QWindow* window = widget->windowHandle();
    QWindow* overlay = m_overlay->windowHandle();
    if (!window || !overlay)
        return false;
    // A dialog opened from another keeps it as its owner, since that one is
    // above the overlay already; one owned by a page of the hub (a popup the
    // window manager does not know, or a tool window) takes the overlay.
    const QWindow* owner = window->transientParent();
    if (!owner || owner->type() != Qt::Dialog)
        window->setTransientParent(overlay);
    return false;
}

void OwnWindowsAbove::raiseDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Dialog)
            window->raise();
    }
}
