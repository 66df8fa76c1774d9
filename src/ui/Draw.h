#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

class QLabel;

// Small drawing helpers shared by every panel.
namespace Draw {

// The interface font at a pixel size and weight.
QFont font(int pixels, QFont::Weight weight = QFont::Normal);
// A rounded rectangle whose ends are half circles.
QPainterPath capsule(const QRectF& rect);
// `colour` at the given opacity.
QColor faded(QColor colour, double alpha);
// Capitals with accents (İ, Ü, É) reach above a small font's ascent, where
// the label would cut them off: the label gets that much room on top.
void keepAccents(QLabel* label);

} // namespace Draw
