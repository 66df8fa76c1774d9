#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The small symbols of the machine page, drawn by hand: "internaldrive",
// "arrow.down", "arrow.up", "battery.25", "battery.75", "battery.100.bolt",
// "xmark", "checkmark" and "magnifyingglass".
namespace MachineSymbols {

void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);
// The page's tick box: filled with the accent and ticked when on.
void checkbox(QPainter& painter, const QRectF& box, bool on);

} // namespace MachineSymbols
