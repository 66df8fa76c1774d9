/*
 * Lays out a title and a bullet list, with a picture on the right when the page has one. The
 * picture decides first: it narrows the text box and lowers the length at which the font shrinks,
 * and only then are the shapes added in drawing order.
 */
#include "SlideDesigns.h"
#include "SlideText.h"
#include "Slides.h"

#include <algorithm>

using namespace SlideXml;

namespace {

// The count of bullets sets the base and the longest one lowers it. Five bullets with a longest of
// 80 characters start at 2000 and get 1800 alone, but 1600 beside a picture.
int bulletSize(const QStringList& bullets, bool withPicture)
{
    const qsizetype n = bullets.size();
    const int base = n >= 7 ? 1800 : n >= 5 ? 2000 : 2400;
    int longest = 0;
    for (const QString& bullet : bullets)
        longest = std::max(longest, Slides::characters(bullet));
    if (longest > 110 || (withPicture && longest >= 71))
        return base - 400;
    if (!withPicture && longest >= 76)
        return base - 200;
    return base;
}

} // namespace

QString SlideDesigns::bullets(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const QStringList& items = page.slide.bullets;
    const bool announced = page.image.has_value();
    const qint64 top = 1965960;
    const qint64 boxWidth = announced ? 5793638 : kWidth;
    const int size = bulletSize(items, announced);

    QString shapes = filledShape(2, {0, 0, 182880, 6858000}, theme.accent);
    shapes += titleBlock(page, 3, Align::Plain);
    shapes += filledShape(4, {kLeft, 1645920, 640080, 45720}, theme.accent);
    shapes += textBox(5, QStringLiteral("Maddeler"), {kLeft, top, boxWidth, 4343400}, "t",
                      paragraphs(items, [&](const QString& item) {
                          return accentBullet(item, size, theme.ink, theme.accent);
                      }));

    if (!announced || page.image->width() <= 0 || page.image->height() <= 0)
        return shapes;
    const double w = page.image->width();
    const double h = page.image->height();
    const qint64 frameWidth = 4569562;
    const qint64 frameHeight = 4343400;
    // The smaller ratio fits the whole picture into the frame undistorted. A square one is limited
    // by the height, about 4343400 each way, and the spare width of 226162 is halved to centre it.
    const double scale = std::min(frameHeight / h, frameWidth / w);
    const qint64 pw = qint64(w * scale);
    const qint64 ph = qint64(h * scale);
    const qint64 px = 6890918 + (frameWidth - pw) / 2;
    shapes += picture(6, QStringLiteral("Görsel"), {px, top, pw, ph});
    if (!page.slide.credit.isEmpty()) {
        // A picture of full height ends exactly at 6309360, so the limit puts the credit right at
        // its lower edge instead of 64008 below.
        const qint64 cy = std::min<qint64>(top + ph + 64008, 6309360);
        shapes += textBox(7, QStringLiteral("Fotoğraf sahibi"), {px, cy, pw, 228600}, "t",
                          paragraph(Align::Right, run(page.slide.credit, 900, false, Slides::tint(theme.ink, 0.5))));
    }
    return shapes;
}
