/*
 * Sets one sentence large beneath an oversized quotation mark, with its source below when there is
 * one. The bullets decide which text plays which part, and the title fills in where they run
 * short.
 */
#include "SlideDesigns.h"
#include "SlideText.h"

using namespace SlideXml;

QString SlideDesigns::quote(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    const QStringList& bullets = page.slide.bullets;
    const QString said = bullets.isEmpty() ? page.slide.title : bullets.first();
    // Two bullets are quote and source; with one, the title is the source; with none, the title is
    // the quote and has no source.
    const QString source = bullets.size() >= 2 ? bullets.at(1) : bullets.size() == 1 ? page.slide.title : QString();

    QString shapes = textBox(2, QStringLiteral("Tırnak"), {kLeft, 914400, 1828800, 1371600}, "t",
                             paragraph(Align::Left, run(QStringLiteral("“"), 16000, true, theme.accent)));
    const int size = Slides::characters(said) >= 121 ? 3200 : 4000;
    shapes += textBox(3, QStringLiteral("Söz"), {1188720, 2011680, 9814560, 2743200}, "ctr",
                      paragraph(Align::Left, run(said, size, true, theme.ink)));
    if (!source.isEmpty())
        shapes += textBox(4, QStringLiteral("Kaynak"), {1188720, 4937760, 9814560, 548640}, "t",
                          paragraph(Align::Left, run(QStringLiteral("— ") + source, 2000, false, theme.accent)));
    return shapes;
}
