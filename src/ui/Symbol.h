#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The small one-colour symbols of the panels: SVG files drawn for this
// program in white, built in as resources and tinted when painted.
namespace Symbol {

// Paints the SVG resource `path` into `box` in `colour`, sharp at the
// painter's pixel ratio. Returns false, painting nothing, when there is no
// such symbol.
bool paint(QPainter& painter, const QString& path, const QRectF& box, const QColor& colour);

} // namespace Symbol
