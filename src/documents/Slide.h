#pragma once

#include <QString>
#include <QStringList>

namespace Slides {

// One slide of a deck as the AI wrote it. Every layout reads the bullets in
// its own way (plain items, "value | label" tiles, chart points, dated
// events, card heads with their texts, steps, a quote and its source).
struct Slide {
    QString title;
    QStringList bullets;
    QString notes;
    QString image; // a local picture file, or empty
    QString credit;
    QString layout = QStringLiteral("maddeler");
    QString caption; // the unit line of a chart
    QString leftTitle;
    QString rightTitle;
    QStringList left;
    QStringList right;
};

} // namespace Slides
