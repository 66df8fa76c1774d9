/*
 * Turns an arc by a timer that runs from showEvent() to hideEvent(), so a hidden spinner causes no
 * wake-ups.
 */
#include "system/views/Spinner.h"

#include "ui/Panel.h"

#include <QPainter>

Spinner::Spinner(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(14, 14);
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30° at 60 ms make a full turn in 720 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent*)
{
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(Palette::rgb(1, 1, 1, 0.15), 2));
    p.drawEllipse(box);
    p.setPen(QPen(Palette::ink(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign makes it turn
    // clockwise.
    p.drawArc(box, -m_angle * 16, 100 * 16);
}
