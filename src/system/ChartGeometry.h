#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the machine page's charts put things. Values are fractions on a
// fixed 0…1 scale (never rescaled to the data); y grows downwards.
namespace ChartGeometry {

// The live chart keeps 30 on the right for the percent labels and 14 at the
// bottom for the time labels.
inline constexpr double kLabelColumn = 30;
inline constexpr double kTimeRow = 14;

// The plot area of a chart of `size`, anchored at the top left.
QSizeF plotSize(const QSizeF& size);

// The grid's levels, bottom first; the bottom line is solid, the others dashed.
QList<double> gridLevels();
double levelY(double level, double plotHeight);

struct Label {
    QString text;
    QPointF centre;
};
// "0%", "50%" and "100%" beside their lines, in the locale's percent form.
QList<Label> gridLabels(const QSizeF& size);
// "1.5 min ago" and "now" under the plot; fixed, whatever the capacity.
QList<Label> timeLabels(const QSizeF& size);

// The points of a series in a chart of `capacity` slots: the newest at the
// right edge of the plot, older ones leftwards one step apart.
QList<QPointF> chartPoints(const QList<double>& values, int capacity, const QSizeF& plot);
// The points of a sparkline: spread over the whole width (one value sits at
// the right edge).
QList<QPointF> sparkPoints(const QList<double>& values, const QSizeF& size);

// One cubic piece of the smooth curve.
struct Cubic {
    QPointF from, control1, control2, to;
};
// The uniform Catmull–Rom spline through `points` as cubic pieces; the ends
// repeat their point, control points are not clamped.
QList<Cubic> catmullRom(const QList<QPointF>& points);
// The curve through `points`; with a baseline, the closed area between the
// curve and that height.
QPainterPath curve(const QList<QPointF>& points, std::optional<double> baseline = std::nullopt);
// Straight lines through `points`; with a baseline, closed down to it.
QPainterPath polyline(const QList<QPointF>& points, std::optional<double> baseline = std::nullopt);

} // namespace ChartGeometry
