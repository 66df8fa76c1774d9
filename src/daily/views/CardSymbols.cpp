/*
 * Turns a bare symbol name into its Qt resource path and leaves the drawing to Symbol::paint.
 */
#include "daily/views/CardSymbols.h"

#include "ui/Symbol.h"

namespace CardSymbols {

QString path(const QString& name)
{
    return QStringLiteral(":/daily/symbols/%1.svg").arg(name);
}

bool paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour)
{
    return Symbol::paint(painter, path(name), box, colour);
}

} // namespace CardSymbols
