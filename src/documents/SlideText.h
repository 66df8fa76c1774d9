#pragma once

#include <QString>

#include <optional>

// The small readers every slide layout uses on the AI's bullets, and the
// title sizes. No state.
namespace Slides {

// Length in user-perceived characters, as the layout rules count it.
int characters(const QString& text);

struct Pair {
    QString left;
    QString right;
};

// "left | right" (also "|", " — ", " – ", and "Head: text" when the head has
// at most 40 characters); the whole text and "" when nothing splits it.
Pair pipe(const QString& text);

// A big-number tile: "value | label" where the value has 1 to 12 characters.
Pair stat(const QString& text);

// The first number in the text, written with Turkish or English separators:
// "1.234,5" and "1,234.5" read 1234.5, "1.234" reads 1234, "0,9" reads 0.9.
std::optional<double> number(const QString& text);

struct ChartPoint {
    QString label;
    double value = 0;
    QString shown; // what is printed above the bar, unit and spelling kept
};

// One bar of a chart: "label | value", "value | label" or a lone value.
// Nothing without a finite number.
std::optional<ChartPoint> chartPoint(const QString& item);

// The font size (hundredths of a point) for a title of that length.
int titleSize(const QString& title, int base = 3600);

} // namespace Slides
