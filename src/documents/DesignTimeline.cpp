/*
 * Places up to six events at even distances along a horizontal line, with a date above each dot
 * and the text below. Without events it gives no shapes at all, and the caller has to handle that.
 */
#include "SlideDesigns.h"
#include "SlideText.h"
#include "Slides.h"

using namespace SlideXml;

std::optional<QString> SlideDesigns::timeline(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const QStringList events = page.slide.bullets.mid(0, 6);
    // Must come before the division by `n` below.
    if (events.isEmpty())
        return std::nullopt;
    const qint64 n = events.size();
    const qint64 c = kWidth / n;
    const bool many = n >= 5;

    QString shapes = titleBlock(page, 2, Align::Left);
    shapes += filledShape(3, {kLeft, 3383280, kWidth, 45720}, Slides::tint(theme.accent, 0.55));
    for (int i = 0; i < n; ++i) {
        const qint64 x = kLeft + i * c;
        const Slides::Pair parts = Slides::pipe(events.at(i));
        // A bullet without a right part is all text: it moves below the line and the date box
        // stays empty.
        const bool dated = !parts.right.isEmpty();
        const QString date = dated ? parts.left : QString();
        const QString text = dated ? parts.right : parts.left;
        // Dot and line share the centre height 3406140 (3268980 + 137160 and 3383280 + 22860).
        shapes += filledShape(10 + 3 * i, {x + c / 2 - 137160, 3268980, 274320, 274320}, theme.accent, "ellipse");
        shapes += textBox(11 + 3 * i, QStringLiteral("Zaman"), {x, 2377440, c, 731520}, "b",
                          paragraph(Align::Centre, run(date, many ? 2200 : 2600, true, theme.accent)));
        shapes += textBox(12 + 3 * i, QStringLiteral("Olay"), {x + 45720, 3749040, c - 91440, 1828800}, "t",
                          paragraph(Align::Centre, run(text, many ? 1500 : 1800, false, theme.ink)));
    }
    return shapes;
}
