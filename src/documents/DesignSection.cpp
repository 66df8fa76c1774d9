/*
 * Builds a section slide from an accent bar, a white title and an optional line from the first
 * bullet.
 */
#include "SlideDesigns.h"

using namespace SlideXml;

QString SlideDesigns::darkHeading(const Page& page, qint64 barY, int titleSize)
{
    // Placed from `barY`: at 2560320 the title box spans 2834640 to 4297680, clear of the line
    // section() puts at 4389120.
    return filledShape(2, {kLeft, barY, 1097280, 91440}, page.theme.accent)
           + textBox(3, QStringLiteral("Başlık"), {kLeft, barY + 274320, kWidth, 1463040}, "t",
                     paragraph(Align::Left, run(page.slide.title, titleSize, true, "FFFFFF")));
}

QString SlideDesigns::section(const Page& page)
{
    QString shapes = darkHeading(page, 2560320, 4800);
    if (!page.slide.bullets.isEmpty())
        shapes += textBox(4, QStringLiteral("Alt"), {kLeft, 4389120, kWidth, 914400}, "t",
                          paragraph(Align::Left, run(page.slide.bullets.first(), 2200, false, page.theme.soft)));
    return shapes;
}
