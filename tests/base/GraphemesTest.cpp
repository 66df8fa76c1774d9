#include "base/Graphemes.h"

#include <gtest/gtest.h>

// An emoji (two UTF-16 units) and a letter with a combining accent each count
// as one character and are never cut in half.
TEST(Graphemes, CountsAndCutsWholeCharacters)
{
    const QString emoji = QStringLiteral("ab\U0001F47Ecd");
    const QString accent = QStringLiteral("e\u0301e\u0301e\u0301");
    EXPECT_EQ(Graphemes::count(emoji), 5);
    EXPECT_EQ(Graphemes::count(accent), 3);
    EXPECT_EQ(Graphemes::count(QString()), 0);
    EXPECT_EQ(Graphemes::left(emoji, 3), QStringLiteral("ab\U0001F47E"));
    EXPECT_EQ(Graphemes::left(accent, 2), QStringLiteral("e\u0301e\u0301"));
    EXPECT_EQ(Graphemes::left(emoji, 9), emoji);
    EXPECT_EQ(Graphemes::left(emoji, 0), QString());
}
