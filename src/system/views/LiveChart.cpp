/*
 * Paints the chart in layers: grid lines, labels, then the series in list order, so a later series
 * covers an earlier one. Positions come from ChartGeometry; this class adds the room at the top,
 * keeps labels inside the edges and draws the marker on the last point.
 */
#include "system/views/LiveChart.h"

#include "system/ChartGeometry.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QLinearGradient>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

LiveChart::LiveChart(int capacity, QWidget* parent)
    : QWidget(parent)
    , m_capacity(capacity)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LiveChart::setSeries(const QList<Series>& series)
{
    m_series = series;
    update();
}

QPainterPath LiveChart::curve(const QList<QPointF>& points, std::optional<double> baseline)
{
    return ChartGeometry::curve(points, baseline);
}

void LiveChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From here y = 0 lies 7 pixels below the widget's top. A marker centred on y = 0 has a halo
    // of radius 7, which just fits above it.
    p.translate(0, overhang);
    const QSizeF size(width(), height() - overhang);
    const QSizeF plot = ChartGeometry::plotSize(size);

    for (double level : ChartGeometry::gridLevels()) {
        const double y = ChartGeometry::levelY(level, plot.height());
        // The zero line is solid and stronger, the others faint and dashed. Dashes count in pen
        // widths, so at width 1 they are 3 pixels on and 4 off.
        QPen pen(Palette::rgb(1, 1, 1, level == 0 ? 0.14 : 0.06), 1);
        pen.setMiterLimit(10);
        if (level != 0)
            pen.setDashPattern({3, 4});
        p.setPen(pen);
        p.drawLine(QPointF(0, y), QPointF(plot.width(), y));
    }
    p.setFont(Draw::font(9));
    p.setPen(Palette::muted());
    // Centred on its place, but never past the chart's edges: "1,5 мин назад"
    // is wider than "1.5 min ago".
    const QFontMetricsF metrics(p.font());
    const auto label = [&](const ChartGeometry::Label& l) {
        const double w = metrics.horizontalAdvance(l.text) + 2;
        // In a chart 300 wide, a label 60 wide centred at 295 would start at 265 and is moved to
        // 240. The inner max keeps the upper bound from going below 0, which std::clamp does not
        // allow; a label wider than the chart starts at 0.
        const double left = std::clamp(l.centre.x() - w / 2, 0.0, std::max(0.0, size.width() - w));
        p.drawText(QRectF(left, l.centre.y() - 8, w, 16), Qt::AlignCenter, l.text);
    };
    for (const auto& l : ChartGeometry::gridLabels(size))
        label(l);
    for (const auto& l : ChartGeometry::timeLabels(size))
        label(l);

    for (const Series& s : m_series) {
        const QList<QPointF> points = ChartGeometry::chartPoints(s.values, m_capacity, plot);
        if (s.fill && points.size() >= 2) {
            const QPainterPath area = curve(points, plot.height());
            // The gradient spans the area itself, not the whole plot, so a low series also starts
            // at full strength at its highest point.
            const QRectF bounds = area.boundingRect();
            QLinearGradient g(bounds.topLeft(), bounds.bottomLeft());
            g.setColorAt(0, Draw::faded(s.color, 0.32));
            g.setColorAt(1, Draw::faded(s.color, 0.02));
            p.fillPath(area, g);
        }
        p.setPen(QPen(s.color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The marker of the previous series left a brush set, which would fill the shape under
        // this curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve(points));
        if (!points.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Draw::faded(s.color, 0.25));
            p.drawEllipse(points.last(), 7, 7);
            p.setBrush(s.color);
            p.drawEllipse(points.last(), 3, 3);
        }
    }
}
