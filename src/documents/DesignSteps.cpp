/*
 * Shows up to five bullets as numbered circles in a row, joined by a thin line, with their texts
 * below. The line is added before the circles, so they cover it.
 */
#include "SlideDesigns.h"
#include "Slides.h"

#include <algorithm>

using namespace SlideXml;

QString SlideDesigns::steps(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const QStringList items = page.slide.bullets.mid(0, 5);
    const qint64 gap = 228600;
    // At least 1, so an empty list gives a line of length 0 and a valid column count.
    const qint64 n = std::max<qint64>(items.size(), 1);
    const qint64 c = columnWidth(n, gap);
    const qint64 circle = 640080;

    QString shapes = titleBlock(page, 2, Align::Left);
    // Through the circles' centres, from the first to the last.
    shapes += filledShape(3, {kLeft + c / 2, 2948940, std::max<qint64>(0, (n - 1) * (c + gap)), 45720},
                          Slides::tint(theme.accent, 0.6));
    for (int i = 0; i < items.size(); ++i) {
        const qint64 x = columnX(i, c, gap);
        // The circle's centre is at 2651760 + 320040 = 2971800, the same height as the middle of
        // the line (2948940 + 22860).
        shapes += filledShape(10 + 2 * i, {x + (c - circle) / 2, 2651760, circle, circle}, theme.accent, "ellipse",
                              paragraph(Align::Centre, run(QString::number(i + 1), 2400, true, "FFFFFF")));
        shapes += textBox(11 + 2 * i, QStringLiteral("Adım"), {x, 3520440, c, 2286000}, "t",
                          paragraph(Align::Centre, run(items.at(i), items.size() == 5 ? 1800 : 2000, false, theme.ink)));
    }
    return shapes;
}
