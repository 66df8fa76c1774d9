#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

class QHBoxLayout;
class QLabel;
class QPainter;
class QVBoxLayout;
class QWidget;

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
// Layouts without margins on `owner`, their items `spacing` apart.
QVBoxLayout* column(QWidget* owner, int spacing);
QHBoxLayout* row(QWidget* owner, int spacing);
// A label in the interface font, written in `colour`.
QLabel* label(const QString& text, int pixels, const QColor& colour, QFont::Weight weight = QFont::Normal);
// A rounded rectangle filled with `fill`; with a valid `outline`, a 1-point
// outline of the same shape, both kept inside `rect`.
void tile(QPainter& p, const QRectF& rect, double radius, const QColor& fill, const QColor& outline = QColor());
// A vertical arrow with the painter's pen: a shaft from `reach` above the
// centre to `reach` below it, the head at the end it points to.
void arrow(QPainter& p, const QPointF& centre, double reach, bool down);

} // namespace Draw
