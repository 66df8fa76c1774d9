/*
 * Lays up to four bullets side by side as large figures under the slide's title. Slides::stat
 * splits a bullet into a value and its explanation, which go one above the other on a tinted tile.
 */
#include "SlideDesigns.h"
#include "SlideText.h"
#include "Slides.h"

#include <algorithm>

using namespace SlideXml;

QString SlideDesigns::numbers(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const QStringList items = page.slide.bullets.mid(0, 4);
    const qint64 gap = 274320;
    // Counts at least one column, so that a slide without bullets does not ask for zero columns.
    const qint64 w = columnWidth(std::max<qint64>(items.size(), 1), gap);

    QString shapes = titleBlock(page, 2, Align::Left);
    for (int i = 0; i < items.size(); ++i) {
        const qint64 x = columnX(i, w, gap);
        const Slides::Pair tile = Slides::stat(items.at(i));
        const int length = Slides::characters(tile.left);
        // Seven characters still get 4200, eight drop to 3400.
        const int size = length > 7 ? 3400 : length >= 5 ? 4200 : 6000;
        // Three ids a tile: 10 to 12, then 13 to 15.
        shapes += filledShape(10 + 3 * i, {x, 2194560, w, 3200400}, Slides::tint(theme.accent, 0.88), "roundRect");
        shapes += textBox(11 + 3 * i, QStringLiteral("Değer"), {x + 182880, 2560320, w - 365760, 1371600}, "ctr",
                          paragraph(Align::Centre, run(tile.left, size, true, theme.accent)));
        shapes += textBox(12 + 3 * i, QStringLiteral("Açıklama"), {x + 182880, 4023360, w - 365760, 1188720}, "t",
                          paragraph(Align::Centre, run(tile.right, 1800, false, theme.ink)));
    }
    return shapes;
}
