/*
 * Draws a slider and turns mouse and key input into values from 0 to 100. User input goes through
 * drag(), which clamps, stores, repaints and emits moved(); setValue() skips the signal, so a
 * listener can write a value back without a loop. released() follows at the end of a gesture and
 * carries no value.
 */
#include "looks/views/SizeSlider.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

SizeSlider::SizeSlider(const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(20);
    // Key events arrive only with focus; this policy gives it by click and by Tab.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void SizeSlider::setValue(double value)
{
    m_value = value;
    update();
}

void SizeSlider::drag(double value)
{
    setValue(std::clamp(value, 0.0, 100.0));
    emit moved(m_value);
}

double SizeSlider::valueAt(double x) const
{
    // The knob's centre travels the width less one knob. At width 160 the span is 144, so x = 80
    // gives (80 - 8) / 144 * 100 = 50. The minimum of 1 prevents a division by zero.
    const double span = std::max(1.0, width() - kKnob);
    return std::clamp((x - kKnob / 2) / span * 100.0, 0.0, 100.0);
}

void SizeSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double span = width() - kKnob;
    // setValue() stores its number unclamped, so the drawing limits it here.
    const double shown = std::clamp(m_value, 0.0, 100.0);
    const double x = kKnob / 2 + span * shown / 100.0;
    const double mid = height() / 2.0;
    const QRectF track(kKnob / 2, mid - 2, span, 4);
    p.fillPath(Draw::capsule(track), Palette::rgb(1, 1, 1, 0.14));
    p.fillPath(Draw::capsule(QRectF(track.left(), track.top(), x - track.left(), track.height())), m_tint);
    p.setPen(QPen(Palette::rgb(0, 0, 0, 0.25), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, mid), kKnob / 2 - 1, kKnob / 2 - 1);
    if (hasFocus()) {
        p.setPen(QPen(Draw::faded(m_tint, 0.6), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, mid), kKnob / 2 + 1, kKnob / 2 + 1);
    }
}

void SizeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        drag(valueAt(event->position().x()));
}

void SizeSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button() of its own; the held ones are in buttons().
    if (event->buttons() & Qt::LeftButton)
        drag(valueAt(event->position().x()));
}

void SizeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit released();
}

void SizeSlider::keyPressEvent(QKeyEvent* event)
{
    const double step = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        // Rounding first lands keys on whole numbers: from 42.6, Left gives 42 and Page Up 53.
        drag(std::round(m_value) - step);
        emit released();
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        drag(std::round(m_value) + step);
        emit released();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
