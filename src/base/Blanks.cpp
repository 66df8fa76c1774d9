/*
 * Trims chosen characters from both ends of a text; one made only of them comes back empty.
 */
#include "base/Blanks.h"

namespace Blanks {

QString trim(const QString& text)
{
    return trim(text, u" \t");
}

QString trim(const QString& text, QStringView characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    // Stopping at start keeps the length below from going negative.
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace Blanks
