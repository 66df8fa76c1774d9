#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The chat's line symbols, painted in one colour into a box.
namespace ChatSymbols {

enum class Kind { paperclip, globe, slides };

void paint(QPainter& p, Kind kind, const QRectF& box, const QColor& colour);

} // namespace ChatSymbols
