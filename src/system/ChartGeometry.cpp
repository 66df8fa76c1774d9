/*
 * Turns series of 0…1 values into points, and points into painter paths, without painting
 * anything. A series goes through chartPoints or sparkPoints, and the result through curve or
 * polyline; both of these share the helpers that open the path and close it down to a baseline.
 * Labels and plot area derive from the same two margins, so they stay aligned when the size
 * changes.
 */
#include "system/ChartGeometry.h"

#include "base/Formats.h"
#include "base/Lang.h"

#include <algorithm>

namespace ChartGeometry {

namespace {

double clamped(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

QSizeF plotSize(const QSizeF& size)
{
    return {size.width() - kLabelColumn, size.height() - kTimeRow};
}

QList<double> gridLevels()
{
    return {0, 0.25, 0.5, 0.75, 1};
}

double levelY(double level, double plotHeight)
{
    // Flips the axis: level 1 lies at y 0, the top, and level 0 at the full plot height.
    return (1 - level) * plotHeight;
}

QList<Label> gridLabels(const QSizeF& size)
{
    const QSizeF plot = plotSize(size);
    QList<Label> out;
    for (double level : {0.0, 0.5, 1.0})
        out << Label{pct(int(level * 100)), QPointF(plot.width() + 17, levelY(level, plot.height()))};
    return out;
}

QList<Label> timeLabels(const QSizeF& size)
{
    const double y = plotSize(size).height() + 9;
    return {Label{L("1,5 dk önce", "1.5 min ago"), QPointF(30, y)}, Label{L("şimdi", "now"), QPointF(size.width() - 42, y)}};
}

QList<QPointF> chartPoints(const QList<double>& values, int capacity, const QSizeF& plot)
{
    // A capacity of 10 has 9 gaps, so a plot 90 wide steps by 10 and three values land at x 70, 80
    // and 90. The lower bound of 1 avoids dividing by zero when the capacity is 1.
    const double step = plot.width() / std::max(capacity - 1, 1);
    const qsizetype n = values.size();
    QList<QPointF> out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out << QPointF(plot.width() - double(n - 1 - i) * step, (1 - clamped(values[i])) * plot.height());
    return out;
}

QList<QPointF> sparkPoints(const QList<double>& values, const QSizeF& size)
{
    const qsizetype n = values.size();
    QList<QPointF> out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // A single value would give 0 / 0 in the spread formula, so it is placed directly.
        const double x = n == 1 ? size.width() : size.width() * double(i) / double(n - 1);
        out << QPointF(x, (1 - clamped(values[i])) * size.height());
    }
    return out;
}

QList<Cubic> catmullRom(const QList<QPointF>& p)
{
    QList<Cubic> out;
    const qsizetype n = p.size();
    // Runs once per gap between neighbours, so fewer than two points give no pieces.
    for (qsizetype k = 0; k + 1 < n; ++k) {
        const QPointF before = p[std::max<qsizetype>(k - 1, 0)];
        const QPointF after = p[std::min<qsizetype>(k + 2, n - 1)];
        // The tangent at a point is half the distance between its neighbours, and a Bézier control
        // point sits a third of the tangent away, hence the 6. For x values 0, 10, 20 the first
        // piece has its controls at about 1.67 and 6.67.
        out << Cubic{p[k], p[k] + (p[k + 1] - before) / 6, p[k + 1] - (after - p[k]) / 6, p[k + 1]};
    }
    return out;
}

namespace {

// Needs at least one point; both callers return early on an empty list. With a baseline the
// outline begins on it, below or above the first point.
QPainterPath start(const QList<QPointF>& points, std::optional<double> baseline)
{
    QPainterPath path;
    if (baseline) {
        path.moveTo(points.first().x(), *baseline);
        path.lineTo(points.first());
    } else {
        path.moveTo(points.first());
    }
    return path;
}

void finish(QPainterPath& path, const QList<QPointF>& points, std::optional<double> baseline)
{
    if (!baseline)
        return;
    // Drops to the baseline under the last point; closing the subpath then runs along the baseline
    // back to the start.
    path.lineTo(points.last().x(), *baseline);
    path.closeSubpath();
}

} // namespace

QPainterPath curve(const QList<QPointF>& points, std::optional<double> baseline)
{
    if (points.isEmpty())
        return {};
    QPainterPath path = start(points, baseline);
    for (const Cubic& c : catmullRom(points))
        path.cubicTo(c.control1, c.control2, c.to);
    finish(path, points, baseline);
    return path;
}

QPainterPath polyline(const QList<QPointF>& points, std::optional<double> baseline)
{
    if (points.isEmpty())
        return {};
    QPainterPath path = start(points, baseline);
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    finish(path, points, baseline);
    return path;
}

} // namespace ChartGeometry
