/*
 * Turns up to four bullets into numbered cards of equal size, each split by Slides::pipe into a
 * heading and a text. Without bullets it gives nullopt, so the caller must be ready to get no
 * design.
 */
#include "SlideDesigns.h"
#include "SlideText.h"
#include "Slides.h"

#include <algorithm>

using namespace SlideXml;

std::optional<QString> SlideDesigns::cards(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const QStringList items = page.slide.bullets.mid(0, 4);
    if (items.isEmpty())
        return std::nullopt;
    QList<Slides::Pair> parts;
    int longest = 0;
    for (const QString& item : items) {
        parts.append(Slides::pipe(item));
        longest = std::max(longest, Slides::characters(parts.last().right));
    }
    const qint64 n = items.size();
    const qint64 gap = 274320;
    const qint64 w = columnWidth(n, gap);
    // The longest text decides for all cards, so they stay level: 91 characters in one make every
    // card taller.
    const qint64 h = longest < 91 ? 3017520 : 3840480;
    const bool four = n == 4;
    const qint64 top = 1965960;

    QString shapes = titleBlock(page, 2, Align::Left);
    for (int i = 0; i < n; ++i) {
        const qint64 x = columnX(i, w, gap);
        // Each card uses four shape ids in a row, 10 to 13 for the first and 14 to 17 for the
        // second; a fifth shape per card needs a wider step.
        shapes += filledShape(10 + 4 * i, {x, top, w, h}, "FFFFFF", "roundRect");
        shapes += filledShape(11 + 4 * i, {x + 182880, top, w - 365760, 64008}, theme.accent);
        shapes += filledShape(12 + 4 * i, {x + 274320, 2286000, 548640, 548640}, Slides::tint(theme.accent, 0.85),
                              "ellipse", paragraph(Align::Centre, run(QString::number(i + 1), 2000, true, theme.accent)));
        QString text = paragraph(Align::Left, run(parts.at(i).left, four ? 2000 : 2200, true, theme.ink));
        if (!parts.at(i).right.isEmpty())
            text += spacedLeftParagraph(run(parts.at(i).right, four ? 1500 : 1700, false, Slides::tint(theme.ink, 0.3)));
        shapes += textBox(13 + 4 * i, QStringLiteral("Kart"), {x + 274320, 3063240, w - 548640, h - 1325880}, "t", text);
    }
    return shapes;
}
