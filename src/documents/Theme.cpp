/*
 * Maps a theme word, in Turkish or English, to five fixed deck colours, through one lookup table
 * with a default behind it.
 */
#include "Theme.h"

#include <QStringList>

Slides::Theme Slides::Theme::named(const QString& name)
{
    struct Row {
        QStringList words;
        Theme theme;
    };
    static const Row rows[] = {
        {{"nane", "mint", "yesil", "yeşil", "green"}, {"1F9D7A", "0F3B33", "F4FBF8", "15302A", "9FE3CC"}},
        {{"okyanus", "ocean", "mavi", "blue"}, {"2F6FDB", "0E2348", "F5F8FE", "14223D", "A9C6FF"}},
        {{"mandalina", "turuncu", "orange"}, {"E8742A", "3D1E0C", "FFF8F2", "35200F", "FFC79E"}},
        {{"pembe", "pink"}, {"D9468F", "3E1030", "FFF5FA", "36142B", "FFB3D6"}},
        {{"gece", "siyah", "dark", "black"}, {"8B7CFF", "111118", "F6F6F9", "17171F", "C5BEFF"}},
    };
    // The table holds lower-case words only, so the lowered name compares directly: "Ocean"
    // becomes "ocean" and hits the second row.
    const QString key = name.toLower();
    for (const Row& row : rows)
        if (row.words.contains(key))
            return row.theme;
    return Theme{"7A55EE", "221A3A", "FAF8FF", "221A3A", "C9B8FF"};
}
