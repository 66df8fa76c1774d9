#include "frame/views/HubPopover.h"

#include "frame/views/HubView.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

constexpr int kGap = 6;
// Longest wait for the window system's word on a focus the popup lost.
constexpr int kFocusNewsMs = 600;

} // namespace

HubPopover::HubPopover(HubView* view)
    : QWidget(nullptr)
    , m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(view);
    // Qt replays no click that closes a popup on X11; mousePressEvent passes
    // it on where it should go.
    setAttribute(Qt::WA_NoMouseReplay);
    setWindowTitle(QStringLiteral("Nomlet"));
    applyFlags();
}

void HubPopover::applyFlags()
{
    const bool wasShown = isVisible();
    const QPoint at = pos();
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (m_behaviour == Behaviour::transient)
        flags |= Qt::Popup;
    else
        flags |= Qt::Tool | Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    m_reflagging = true;
    setWindowFlags(flags);
    if (wasShown) {
        move(at);
        show();
    }
    m_reflagging = false;
}

void HubPopover::setBehaviour(Behaviour behaviour)
{
    if (behaviour == m_behaviour)
        return;
    m_behaviour = behaviour;
    applyFlags();
}

QRect HubPopover::place(const QSize& size, const QRect& anchor, const QRect& screen, bool belowAnchor,
                        const QRect& avoid)
{
    int x = anchor.center().x() - size.width() / 2;
    const int below = anchor.bottom() + 1 + kGap;
    const int above = anchor.top() - kGap - size.height();
    const bool roomBelow = below + size.height() <= screen.bottom() + 1;
    const bool roomAbove = above >= screen.top();
    int y;
    if (belowAnchor)
        y = roomBelow || !roomAbove ? below : above;
    else
        y = roomAbove || !roomBelow ? above : below;
    if (!roomBelow && !roomAbove) {
        // Neither fits: beside the anchor, on the side with more room.
        y = screen.top() + (screen.height() - size.height()) / 2;
        const bool right = screen.right() - anchor.right() >= anchor.left() - screen.left();
        x = right ? anchor.right() + 1 + kGap : anchor.left() - kGap - size.width();
    }
    const int maxX = std::max(screen.left(), screen.right() + 1 - size.width());
    x = std::clamp(x, screen.left(), maxX);
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    // Over the monster (a tray above it in the same corner): slide sideways
    // off it, to the side that has room.
    if (avoid.isValid() && QRect(QPoint(x, y), size).intersects(avoid)) {
        const int left = avoid.left() - kGap - size.width();
        const int right = avoid.right() + 1 + kGap;
        if (left >= screen.left())
            x = left;
        else if (right <= maxX)
            x = right;
    }
    return {QPoint(x, y), size};
}

void HubPopover::showBy(const QRect& anchor, bool belowAnchor, const QRect& avoid)
{
    // Hidden a moment ago, the popup still holds the application's focus
    // until the window system says it lost it; that news closes every open
    // popup, so a popup shown before it lands closes at once. Wait for it.
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && !focus->isVisible()) {
        if (m_waitingForFocus)
            return;
        m_waitingForFocus = true;
        auto settled = std::make_shared<QMetaObject::Connection>();
        const auto go = [this, anchor, belowAnchor, avoid, settled] {
            disconnect(*settled);
            if (!m_waitingForFocus)
                return;
            m_waitingForFocus = false;
            showBy(anchor, belowAnchor, avoid);
        };
        *settled = connect(qApp, &QGuiApplication::focusWindowChanged, this, go, Qt::QueuedConnection);
        QTimer::singleShot(kFocusNewsMs, this, go);
        return;
    }
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    setGeometry(place(sizeHint(), anchor, area, belowAnchor, avoid));
    show();
    raise();
    activateWindow();
}

void HubPopover::dismiss()
{
    m_waitingForFocus = false;
    if (!isVisible())
        return;
    m_dismissing = true;
    hide();
    m_dismissing = false;
}

bool HubPopover::justClosed() const
{
    return m_closedAt.isValid() && m_closedAt.elapsed() < kJustClosedMs;
}

void HubPopover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_closedAt.invalidate();
    if (!m_reflagging)
        emit opened();
}

void HubPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || m_reflagging)
        return;
    if (!m_dismissing)
        m_closedAt.start();
    emit closed();
}

void HubPopover::mousePressEvent(QMouseEvent* event)
{
    // Outside the popup, the pointer grab brings the press here; Qt closes the
    // popup for it. Another window of this program under it gets the click as
    // well, so that the first click on a bubble's offer is not lost.
    const QPoint global = event->globalPosition().toPoint();
    QPointer<QWidget> under;
    if (m_behaviour == Behaviour::transient && !rect().contains(event->position().toPoint())) {
        QWidget* widget = QApplication::widgetAt(global);
        QWidget* window = widget ? widget->window() : nullptr;
        const QWindow* handle = window ? window->windowHandle() : nullptr;
        if (window && window != this && handle && !(handle->flags() & Qt::WindowTransparentForInput)
            && (!passesClickTo || passesClickTo(window)))
            under = window;
    }
    QWidget::mousePressEvent(event);
    if (!under || isVisible())
        return;
    QWindow* handle = under->windowHandle();
    if (!handle)
        return;
    const QPointF local = handle->mapFromGlobal(QPointF(global));
    QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonPress, local, local, QPointF(global),
                                                        event->button(), event->buttons(), event->modifiers()));
    // A whole click: the real release may never reach it.
    QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, local, local, QPointF(global),
                                                        event->button(), Qt::NoButton, event->modifiers()));
}

void HubPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Draw::faded(Palette::lavender(), 0.35));
}
