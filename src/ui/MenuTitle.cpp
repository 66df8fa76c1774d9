/*
 * Doubles each ampersand, so "R&D" becomes "R&&D" and a menu shows "R&D".
 */
#include "ui/MenuTitle.h"

namespace MenuTitle {

QString literal(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

} // namespace MenuTitle
