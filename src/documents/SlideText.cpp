/*
 * Reads the short texts on slides: counts visible characters, splits an item in two, finds a
 * number in it and picks a title size. chartPoint builds on pipe and number, and the length limits
 * rest on characters. Text that can't be split comes back whole on the left.
 */
#include "SlideText.h"

#include "base/Blanks.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {


const QStringList& separators()
{
    static const QStringList kSeparators{" | ", "|", QStringLiteral(" — "), QStringLiteral(" – ")};
    return kSeparators;
}

} // namespace

// Counts graphemes, so a letter with a combining accent is one, not two.
int Slides::characters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

Slides::Pair Slides::pipe(const QString& text)
{
    for (const QString& separator : separators()) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            continue;
        const QString left = Blanks::trim(text.left(at));
        if (!left.isEmpty())
            return {left, Blanks::trim(text.mid(at + separator.size()))};
    }
    // The colon splits after at most 40 characters, so one late in a sentence leaves it whole.
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    if (colon >= 0 && characters(text.left(colon)) <= 40)
        return {text.left(colon), Blanks::trim(text.mid(colon + 2))};
    return {text, QString()};
}

// Stricter than pipe: the left part needs 1 to 12 characters. "3 mlr | Okyanustan beslenen insan"
// splits, "Sürdürülebilir: x" (14) stays whole.
Slides::Pair Slides::stat(const QString& text)
{
    for (const QString& separator : separators() + QStringList{": "}) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            continue;
        const QString left = Blanks::trim(text.left(at));
        const int length = characters(left);
        if (length >= 1 && length <= 12)
            return {left, Blanks::trim(text.mid(at + separator.size()))};
    }
    return {text, QString()};
}

std::optional<double> Slides::number(const QString& text)
{
    static const QRegularExpression kNumber(QStringLiteral("-?[0-9][0-9.,]*"));
    const QRegularExpressionMatch match = kNumber.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString n = match.captured();
    while (n.endsWith(u'.') || n.endsWith(u','))
        n.chop(1);

    const qsizetype dots = n.count(u'.');
    const qsizetype commas = n.count(u',');
    if (dots > 0 && commas > 0) {
        // With both signs present the later one is the decimal mark: "1.234,5" and "1,234.5" both
        // give 1234.5.
        if (n.lastIndexOf(u',') > n.lastIndexOf(u'.')) {
            n.remove(u'.');
            n.replace(u',', u'.');
        } else {
            n.remove(u',');
        }
    } else if (dots > 0 || commas > 0) {
        const QChar separator = dots > 0 ? u'.' : u',';
        const qsizetype count = dots + commas;
        const QStringList pieces = n.split(separator, Qt::SkipEmptyParts);
        // A repeated sign, or a lone one followed by exactly three digits, groups thousands: "0,9"
        // is 0.9, "1.234" is 1234.
        if (count == 1 && !pieces.isEmpty() && pieces.last().size() != 3)
            n.replace(separator, u'.');
        else
            n.remove(separator);
    }
    bool ok = false;
    const double value = n.toDouble(&ok);
    if (!ok && !std::isinf(value))
        return std::nullopt;
    return value;
}

std::optional<Slides::ChartPoint> Slides::chartPoint(const QString& item)
{
    // The right side is tried first because both may hold numbers: "2000 | 234" has the value 234,
    // while "234 | ton" falls to the last branch, which swaps the sides.
    const Pair parts = pipe(item);
    std::optional<ChartPoint> point;
    if (parts.right.isEmpty()) {
        if (const auto v = number(item))
            point = ChartPoint{QString(), *v, item};
    } else if (const auto v = number(parts.right)) {
        point = ChartPoint{parts.left, *v, parts.right};
    } else if (const auto w = number(parts.left)) {
        point = ChartPoint{parts.right, *w, parts.left};
    }
    // A run of hundreds of digits reads as infinite: no bar can show it.
    if (point && !std::isfinite(point->value))
        return std::nullopt;
    return point;
}

// Steps down by length: with a base of 4000, 42 characters keep 4000, 43 give 3600, 61 give 3200
// and 91 give 2640.
int Slides::titleSize(const QString& title, int base)
{
    const int length = characters(title);
    if (length <= 42)
        return base;
    if (length <= 60)
        return base * 90 / 100;
    if (length <= 90)
        return base * 80 / 100;
    return base * 66 / 100;
}
