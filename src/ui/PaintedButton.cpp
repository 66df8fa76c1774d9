/*
 * Leaves the painting to a stored function and repaints when the pointer enters or leaves, so that
 * the face can follow the hover state.
 */
#include "ui/PaintedButton.h"

#include <QContextMenuEvent>
#include <QPainter>

PaintedButton::PaintedButton(QSize size, Face face, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_face(std::move(face))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void PaintedButton::setSize(QSize size)
{
    m_size = size;
    // The size policy is fixed, so the parent layout must be told to read sizeHint() again.
    updateGeometry();
}

void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_face)
        m_face(p, QRectF(rect()), m_hover || isDown());
}

void PaintedButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PaintedButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PaintedButton::contextMenuEvent(QContextMenuEvent* event)
{
    if (!onRightClick) {
        // The base class ignores the event, which lets it go on to the parent widget.
        QAbstractButton::contextMenuEvent(event);
        return;
    }
    onRightClick(event->globalPos());
    event->accept();
}
