/*
 * Turns one slide's data into its finished slide XML. The layout key picks a design function, and
 * its shapes are wrapped with the theme's dark or light value. Light slides also gain a page
 * number.
 */
#include "SlideLayouts.h"

#include "SlideDesigns.h"
#include "SlideText.h"
#include "Slides.h"

using namespace SlideXml;

QString SlideDesigns::titleBlock(const Page& page, int id, Align align)
{
    const QString& title = page.slide.title;
    // Longer titles get a smaller size while the box stays fixed; its bottom edge is at 548640 +
    // 1005840 = 1554480.
    return textBox(id, QStringLiteral("Başlık"), {kLeft, 548640, kWidth, 1005840}, "b",
                   paragraph(align, run(title, Slides::titleSize(title), true, page.theme.ink)));
}

QString Slides::contentXML(const Slide& slide, const Theme& theme, std::optional<QSizeF> imageSize, int number,
                           const QString& deckTitle)
{
    Q_UNUSED(deckTitle);
    using namespace SlideDesigns;
    const Page page{slide, theme, imageSize};
    const QString& key = slide.layout;

    bool dark = false;
    std::optional<QString> shapes;
    // A photo slide without a picture size falls to the next branch and is drawn as a section.
    if (key == "foto" && imageSize) {
        shapes = photo(page);
        dark = true;
    } else if (key == "foto" || key == "bolum") {
        shapes = section(page);
        dark = true;
    } else if (key == "soz") {
        shapes = quote(page);
    } else if (key == "rakamlar") {
        shapes = numbers(page);
    } else if (key == "karsilastirma") {
        shapes = comparison(page);
    } else if (key == "adimlar") {
        shapes = steps(page);
    } else if (key == "grafik") {
        shapes = chart(page);
    } else if (key == "zaman") {
        shapes = timeline(page);
    } else if (key == "kartlar") {
        shapes = cards(page);
    } else if (key == "kapanis") {
        shapes = closing(page);
        dark = true;
    }
    // Reached by "maddeler", by unknown keys, and when chart, timeline or cards return nothing.
    // `dark` is still false in these cases, so the list gets the light slide and its footer.
    if (!shapes)
        shapes = bullets(page);

    if (dark)
        return SlideXml::slideXML(theme.dark, *shapes);
    const QString footer = textBox(90, QStringLiteral("Alt bilgi"), {kLeft, 6400800, kWidth, 274320}, "t",
                                   paragraph(Align::Right, run(QString::number(number), 1100, false,
                                                               Slides::tint(theme.ink, 0.5))));
    return SlideXml::slideXML(theme.light, *shapes + footer);
}
