/*
 * Keeps a list of values and paints it as a line, with an optional fading fill beneath and a dot
 * at its end. ChartGeometry turns the values into points for the current size at each paint, so
 * resizing needs no extra work.
 */
#include "system/views/Sparkline.h"

#include "system/ChartGeometry.h"
#include "ui/Draw.h"

#include <QLinearGradient>
#include <QPainter>

Sparkline::Sparkline(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Sparkline::set(const QList<double>& values, const QColor& color, bool fill)
{
    // The same data again costs no repaint.
    if (values == m_values && color == m_color && fill == m_fill)
        return;
    m_values = values;
    m_color = color;
    m_fill = fill;
    update();
}

void Sparkline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = this->size();
    const QList<QPointF> points = ChartGeometry::sparkPoints(m_values, size);
    // A single point encloses no area to fill. The fill goes first so that the line lies on top.
    if (m_fill && points.size() >= 2) {
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, Draw::faded(m_color, 0.35));
        g.setColorAt(1, Draw::faded(m_color, 0));
        p.fillPath(ChartGeometry::polyline(points, size.height()), g);
    }
    p.setPen(QPen(m_color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ChartGeometry::polyline(points));
    // Marks the last value; an empty list has no last().
    if (!points.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(points.last(), 3, 3);
    }
}
