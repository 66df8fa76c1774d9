/*
 * Sets two lists side by side in panels of the same size, a light one on the left and a dark one
 * on the right. The colours travel with each column's texts, so a single loop draws both, and a
 * column without items still gets its panel.
 */
#include "SlideDesigns.h"
#include "Slides.h"

using namespace SlideXml;

QString SlideDesigns::comparison(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const Slides::Slide& slide = page.slide;
    struct Column {
        QString heading;
        QStringList items;
        QString fill;
        QString headingColour;
        QString itemColour;
    };
    const Column columns[] = {
        {slide.leftTitle, slide.left, Slides::tint(theme.accent, 0.88), theme.accent, theme.ink},
        {slide.rightTitle, slide.right, theme.dark, theme.soft, "FFFFFF"},
    };

    QString shapes = titleBlock(page, 2, Align::Left);
    for (int i = 0; i < 2; ++i) {
        const Column& column = columns[i];
        // The second panel starts 5547360 further right; less the panel width of 5181600, that
        // leaves a gap of 365760. The inner boxes keep 320040 free on both sides.
        const qint64 x = kLeft + i * 5547360;
        shapes += filledShape(10 + 3 * i, {x, 1920240, 5181600, 4160520}, column.fill, "roundRect");
        shapes += textBox(11 + 3 * i, QStringLiteral("Sütun başlığı"), {x + 320040, 2194560, 4541520, 640080}, "t",
                          paragraph(Align::Left, run(column.heading, 2600, true, column.headingColour)));
        shapes += textBox(12 + 3 * i, QStringLiteral("Sütun"), {x + 320040, 2880360, 4541520, 2971800}, "t",
                          paragraphs(column.items, [&](const QString& item) {
                              return compactBullet(item, column.itemColour);
                          }));
    }
    return shapes;
}
