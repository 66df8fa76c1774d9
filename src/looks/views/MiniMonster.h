#pragma once

#include "looks/Skin.h"

#include <QRectF>

class QPainter;

// The small flat monster in a skin's colours, on the skin swatches and the
// avatar tiles: a shaded round body, a belly patch, two eyes and a shine,
// drawn in a 36 × 36 design square scaled to the box.
namespace MiniMonster {

inline constexpr double kDesign = 36;

// Paints the monster into the square `box` (its side is the size).
void paint(QPainter& p, const Skin& skin, const QRectF& box);
// `colour` moved `fraction` of the way toward `toward`, channel by channel.
QColor blend(const QColor& colour, double fraction, const QColor& toward);

} // namespace MiniMonster
