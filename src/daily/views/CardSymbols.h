#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The small one-colour symbols of the report card and the companion strip,
// drawn from this folder's SVG files: "tray", "drive", "bolt-heart", "doc",
// "chats", "calendar", "bars", "share" and "save".
namespace CardSymbols {

// The resource path of `name`, for Symbol::paint and SymbolButton.
QString path(const QString& name);

// Paints `name` into `box` in `colour`, sharp at the painter's pixel ratio.
// Returns false, painting nothing, when there is no such symbol.
bool paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);

} // namespace CardSymbols
