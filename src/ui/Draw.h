#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

// Small drawing helpers shared by every panel.
namespace Draw {

// The interface font at a pixel size and weight.
QFont font(int pixels, QFont::Weight weight = QFont::Normal);
// A rounded rectangle whose ends are half circles.
QPainterPath capsule(const QRectF& rect);
// `colour` at the given opacity.
QColor faded(QColor colour, double alpha);

} // namespace Draw
