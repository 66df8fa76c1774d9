/*
 * Fills the slide with its picture, darkens it with a veil and sets the title in white near the
 * foot, with an accent bar above it and an optional line and credit below. The title's box grows
 * upwards from a fixed bottom edge, so its height is estimated before anything is drawn.
 */
#include "SlideDesigns.h"
#include "SlideText.h"

#include <algorithm>
#include <cmath>

using namespace SlideXml;

QString SlideDesigns::photo(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const Slides::Slide& slide = page.slide;
    const QSizeF pixels = page.image.value_or(QSizeF(1, 1));

    const int size = Slides::titleSize(slide.title, 4400);
    const int perLine = std::max(20, int(kWidth / (size * 127 * 0.55)));
    // Rounds up: 41 characters at 20 a line make 3 lines. An empty title still counts as one.
    const int lines = std::clamp((Slides::characters(slide.title) + perLine - 1) / perLine, 1, 3);
    const qint64 bottom = slide.bullets.isEmpty() ? 6172200 : 5440680;
    // 127 EMU per hundredth of a point, at 1.2 line spacing: two lines at 4400 come to 1341120.
    const qint64 height = qint64(lines) * size * 127 * 12 / 10;
    const qint64 top = bottom - height;

    QString shapes = picture(2, QStringLiteral("Fotoğraf"), {0, 0, 12192000, 6858000},
                             crop16x9(pixels.width(), pixels.height()));
    shapes += veil(3, {0, 0, 12192000, 6858000},
                   {{0, "000000", 5000}, {55000, "000000", 25000}, {100000, "000000", 80000}});
    shapes += filledShape(4, {kLeft, top - 228600, 822960, 64008}, theme.accent);
    shapes += textBox(5, QStringLiteral("Başlık"), {kLeft, top, kWidth, height}, "b",
                      paragraph(Align::Left, run(slide.title, size, true, "FFFFFF")));
    if (!slide.bullets.isEmpty())
        shapes += textBox(6, QStringLiteral("Alt"), {kLeft, 5577840, kWidth, 548640}, "t",
                          paragraph(Align::Left, run(slide.bullets.first(), 2000, false, "F2F2F2")));
    if (!slide.credit.isEmpty())
        shapes += textBox(7, QStringLiteral("Fotoğraf sahibi"), {kLeft, 6537960, kWidth, 228600}, "t",
                          paragraph(Align::Left, run(slide.credit, 900, false, "FFFFFF")));
    return shapes;
}
