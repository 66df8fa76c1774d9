/*
 * Checks the readers that turn one line of slide text into something drawable: a number found in
 * free text, a two-part split, a big-number tile, a chart point, a title size and a colour theme.
 * Most tests walk a table of inputs and stream the input into the failure message, so a broken row
 * names itself. The literals hold UTF-8, so texts with Turkish letters go through
 * QString::fromUtf8. The later tests build on the earlier rules: tiles and chart points follow the
 * same separators as the plain split, and chart points read their values as numbers.
 */
#include "documents/SlideText.h"
#include "documents/Theme.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Slides;

// When both separators occur, the later one is the decimal mark: "1.234,5" and "1,234.5" both give
// 1234.5. A separator that occurs more than once groups thousands, as in "1.234.567". A lone one
// is decimal unless exactly three digits follow, so "2.75" stays 2.75. Words and signs around the
// digits are passed over, and "3 mlr" is plain 3, not scaled.
TEST(SlideText, NumbersWithTurkishAndEnglishSeparators)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"Yaklaşık 1.234,5 ton", 1234.5},
        {"1,234.5", 1234.5},
        {"1.234", 1234},
        {"1,234", 1234},
        {"0,9 °C", 0.9},
        {"2.75", 2.75},
        {"1,5", 1.5},
        {"3.141", 3141}, // one separator before exactly three digits: thousands
        {"1.234.567", 1234567},
        {"%71", 71},
        {"-12", -12},
        {"12.", 12},
        {"12.,", 12},
        {"3 mlr", 3},
        {"1,2.3.4", std::nullopt}, // English reading leaves two dots
        {"yok", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = number(QString::fromUtf8(c.text));
        // Stops at the first row where only one side has a value, which keeps the two dereferences
        // below from touching an empty optional.
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
        }
    }
    // Hundreds of digits overflow: a number, but not a finite one.
    const auto huge = number(QString(400, u'9'));
    // Overflow is reported as infinity and not as a missing number, so a caller that needs a
    // drawable value has to test for finiteness itself, as chartPoint does with the same 400
    // digits.
    ASSERT_TRUE(huge.has_value());
    EXPECT_TRUE(std::isinf(*huge));
}

// The bar and both dashes split at any length, while ": " only splits off a short head: the
// 47-character one stays whole. Only the first fitting separator counts, so "a | b | c" keeps its
// second bar on the right.
TEST(SlideText, SplittingAtTheFirstSeparatorThatLeavesSomethingOnTheLeft)
{
    const struct {
        const char* text;
        const char* left;
        const char* right;
    } cases[] = {
        {"a|b", "a", "b"},
        {"2020 | 435", "2020", "435"},
        {"Isınma — Su ısınıyor", "Isınma", "Su ısınıyor"},
        {"Plastik – çok", "Plastik", "çok"},
        {"a | b | c", "a", "b | c"},
        {"| boş sol", "| boş sol", ""},          // empty left part: nothing else splits it
        {"| x — y", "| x", "y"},                  // … but a later separator may
        {"Not: okunmalı", "Not", "okunmalı"},
        {" Not:  okunmalı\t", " Not", "okunmalı"}, // the head before ": " stays untrimmed
        {"Bu cümle kırk karakterden çok daha uzun bir baş: gövde", "Bu cümle kırk karakterden çok daha uzun bir baş: gövde", ""},
        {"düz metin", "düz metin", ""},
    };
    for (const auto& c : cases) {
        // An unsplit text comes back whole in left, with right empty.
        const Pair split = pipe(QString::fromUtf8(c.text));
        EXPECT_EQ(split.left, QString::fromUtf8(c.left)) << c.text;
        EXPECT_EQ(split.right, QString::fromUtf8(c.right)) << c.text;
    }
}

// The limit applies to the part before a separator, not to the result: a text that nothing splits
// comes back whole as the value, even when it is longer than twelve characters.
TEST(SlideText, BigNumberTilesTakeAValueOfOneToTwelveCharacters)
{
    const struct {
        const char* text;
        const char* value;
        const char* label;
    } cases[] = {
        {"%71 | Dünya yüzeyi", "%71", "Dünya yüzeyi"},
        {"3 mlr — insan", "3 mlr", "insan"},
        {"12 karakterli | x", "12 karakterli | x", ""},  // 13 characters: too long …
        {"on iki harf | x", "on iki harf", "x"},         // … 11 are fine
        {"Not: onüç karakter | x", "Not", "onüç karakter | x"}, // 13 fails, ": " is tried next
        {"çok uzun bir değer metni | etiket", "çok uzun bir değer metni | etiket", ""},
        {"42", "42", ""},
    };
    for (const auto& c : cases) {
        const Pair tile = stat(QString::fromUtf8(c.text));
        EXPECT_EQ(tile.left, QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(tile.right, QString::fromUtf8(c.label)) << c.text;
    }
}

// Both sides of "2020 | 435" are numbers, so trying the right one first is what makes 2020 the
// label. "3 mlr | Asya" has no number on the right, so the sides swap roles. Without a separator
// the whole text is the value and the label is empty.
TEST(SlideText, ChartPointsTryTheRightSideFirstAndKeepTheAuthorsSpelling)
{
    const struct {
        const char* item;
        bool point;
        const char* label;
        double value;
        const char* shown;
    } cases[] = {
        {"2020 | 435", true, "2020", 435, "435"},
        {"Türkiye | %71", true, "Türkiye", 71, "%71"},
        {"3 mlr | Asya", true, "Asya", 3, "3 mlr"},
        {"435", true, "", 435, "435"},
        {"1.234,5 ton", true, "", 1234.5, "1.234,5 ton"},
        {"elma | armut", false, "", 0, ""},
        {"hiç sayı yok", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto point = chartPoint(QString::fromUtf8(c.item));
        ASSERT_EQ(point.has_value(), c.point) << c.item;
        // Rows that expect no point end here; their remaining columns are only fillers.
        if (!point)
            continue;
        EXPECT_EQ(point->label, QString::fromUtf8(c.label)) << c.item;
        EXPECT_DOUBLE_EQ(point->value, c.value) << c.item;
        EXPECT_EQ(point->shown, QString::fromUtf8(c.shown)) << c.item;
    }
    // No bar can show an infinite value.
    EXPECT_FALSE(chartPoint("x | " + QString(400, u'9')).has_value());
}

// The steps are full size up to 42 characters, 90% up to 60, 80% up to 90 and 66% beyond: 91
// characters at 3600 give 2376.
TEST(SlideText, TitleSizesShrinkWithLength)
{
    const struct {
        int length;
        int base;
        int size;
    } cases[] = {
        {0, 3600, 3600},  {42, 3600, 3600}, {43, 3600, 3240}, {60, 3600, 3240}, {61, 3600, 2880},
        {90, 3600, 2880}, {91, 3600, 2376}, {50, 5400, 4860}, {70, 5400, 4320}, {200, 5400, 3564},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleSize(QString(c.length, u'ş'), c.base), c.size) << c.length << " at " << c.base;
    // Characters as a reader counts them: a flag is one.
    EXPECT_EQ(characters(QString::fromUtf8("🇹🇷a")), 2);
}

// A name has to match as a whole: "okyanus mavisi" falls back to the default although it begins
// with a known name. The fallback has the same ink and dark colours. Colours are six hex digits
// without a leading "#".
TEST(SlideText, ThemesByNameInAnyCase)
{
    EXPECT_EQ(Theme::named("OKYANUS").accent, "2F6FDB");
    EXPECT_EQ(Theme::named("Mavi").dark, "0E2348");
    EXPECT_EQ(Theme::named("yeşil").accent, "1F9D7A");
    EXPECT_EQ(Theme::named("Turuncu").soft, "FFC79E");
    EXPECT_EQ(Theme::named("pink").light, "FFF5FA");
    EXPECT_EQ(Theme::named("GECE").ink, "17171F");
    for (const char* other : {"mor", "", "okyanus mavisi"}) {
        const Theme t = Theme::named(other);
        EXPECT_EQ(t.accent, "7A55EE") << other;
        EXPECT_EQ(t.ink, t.dark) << other;
    }
}
