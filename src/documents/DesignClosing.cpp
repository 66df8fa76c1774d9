#include "SlideDesigns.h"

using namespace SlideXml;

QString SlideDesigns::closing(const Page& page)
{
    // A fixed size: the last words are short and should look it.
    QString shapes = darkHeading(page, 2286000, 5400);
    if (!page.slide.bullets.isEmpty())
        shapes += textBox(4, QStringLiteral("Alt"), {kLeft, 4206240, kWidth, 1828800}, "t",
                          spacedParagraphs(page.slide.bullets.mid(0, 4), page.theme.soft));
    return shapes;
}
