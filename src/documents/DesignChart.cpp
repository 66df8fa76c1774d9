/*
 * Draws a bar chart from the bullets that Slides::chartPoint can read. The points are gathered
 * first, because their number sets the column width and font sizes and their largest value sets
 * the scale. With fewer than two it gives nullopt. Bars grow upwards from a shared baseline.
 */
#include "SlideDesigns.h"
#include "SlideText.h"
#include "Slides.h"

#include <algorithm>
#include <cmath>

using namespace SlideXml;

std::optional<QString> SlideDesigns::chart(const Page& page)
{
    const Slides::Theme& theme = page.theme;
    QList<Slides::ChartPoint> points;
    for (const QString& bullet : page.slide.bullets) {
        // Unreadable bullets are skipped and do not count towards the limit of eight.
        if (const auto point = Slides::chartPoint(bullet))
            points.append(*point);
        if (points.size() == 8)
            break;
    }
    if (points.size() < 2)
        return std::nullopt;

    const qint64 n = points.size();
    const qint64 gap = n >= 6 ? 182880 : 320040;
    const qint64 b = columnWidth(n, gap);
    double largest = points.first().value;
    for (const Slides::ChartPoint& point : points)
        largest = std::max(largest, point.value);
    // Keeps the division below from dividing by zero when no value is above zero.
    const double top = std::max(largest, 0.0001);
    const bool small = n >= 7;
    const qint64 baseline = 5715000;
    const qint64 full = 3337560;

    QString shapes = textBox(2, QStringLiteral("Başlık"), {kLeft, 457200, kWidth, 914400}, "b",
                             paragraph(Align::Left, run(page.slide.title, Slides::titleSize(page.slide.title), true,
                                                        theme.ink)));
    if (!page.slide.caption.isEmpty())
        shapes += textBox(3, QStringLiteral("Birim"), {kLeft, 1417320, kWidth, 365760}, "t",
                          paragraph(Align::Left, run(page.slide.caption, 1500, false, Slides::tint(theme.ink, 0.45))));
    shapes += filledShape(4, {kLeft, baseline, kWidth, 19050}, Slides::tint(theme.ink, 0.7));
    for (int i = 0; i < n; ++i) {
        const Slides::ChartPoint& point = points.at(i);
        const qint64 x = columnX(i, b, gap);
        // Points are finite; a product too large for a double is scaled the
        // other way round, so every bar stays between the minimum and full height.
        const double v = std::max(point.value, 0.0);
        const double product = v * full;
        const double scaled = std::isfinite(product) ? product / top : v / top * full;
        // With a largest value of 50, a 25 gets half the full height, 1668780. Zero and negative
        // values still get a sliver of 45720.
        const qint64 h = std::clamp<qint64>(qint64(std::min(scaled, double(full))), 45720, full);
        // The exact comparison works because largest is a copy of one of these values; ties are
        // all highlighted.
        const bool highest = point.value == largest;
        shapes += filledShape(10 + 3 * i, {x, baseline - h, b, h},
                              highest ? theme.accent : Slides::tint(theme.accent, 0.55), "round2SameRect");
        // The box ends 45720 above its bar and moves with it, so the number sits on top at any
        // height.
        shapes += textBox(11 + 3 * i, QStringLiteral("Değer"), {x - 91440, 5257800 - h, b + 182880, 411480}, "b",
                          paragraph(Align::Centre, run(point.shown, small ? 1500 : 1800, true,
                                                       highest ? theme.accent : theme.ink)));
        shapes += textBox(12 + 3 * i, QStringLiteral("Etiket"), {x - 91440, 5806440, b + 182880, 640080}, "t",
                          paragraph(Align::Centre, run(point.label, small ? 1300 : 1600, false, theme.ink)));
    }
    return shapes;
}
