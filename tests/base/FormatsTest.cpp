/*
 * Checks the exact text and rounding that percentages, decimals and byte sizes come out with. The
 * percentInt test sets no language; the others store one in the test home's settings before they
 * format, because the formatters take no language argument. Each test walks a table of inputs and
 * expected results, and a failure prints the input of the row that broke.
 */
#include "base/Formats.h"
#include "base/Lang.h"
#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <cmath>
#include <limits>

namespace {

class FormatsTest : public HomeTest {
protected:
    static void setLang(const char* code) { raw(Defaults::standard()).set(Lang::key, QString::fromLatin1(code)); }
};

TEST_F(FormatsTest, PercentIntClampsAndRoundsHalvesAwayFromZero)
{
    // Not-a-number and both infinities give 0, while finite ratios stop at 1000 either way: 25.0
    // would be 2500 percent and comes out as 1000.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double ratio;
        int expected;
    } cases[] = {
        {0.0, 0}, {0.125, 13}, {-0.125, -13}, {0.456, 46}, {0.005, 1}, {-0.005, -1}, {1.0, 100},
        {25.0, 1000}, {-50.0, -1000}, {10.0, 1000}, {nan, 0}, {inf, 0}, {-inf, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentInt(c.ratio), c.expected) << c.ratio;
}

TEST_F(FormatsTest, PercentTextFollowsTheLanguage)
{
    const struct {
        const char* lang;
        int percent;
        const char* expected;
    } cases[] = {
        {"en", 45, "45%"},
        {"en", 0, "0%"},
        {"en", -5, "-5%"},
        {"en", 1000, "1,000%"},
        {"tr", 45, "%45"},
        {"de", 45, "45\u00a0%"},
        {"fr", 45, "45\u00a0%"},
        {"ja", 7, "7%"},
    };
    for (const auto& c : cases) {
        setLang(c.lang);
        EXPECT_EQ(pct(c.percent), QString::fromUtf8(c.expected)) << c.lang << " " << c.percent;
    }
}

TEST_F(FormatsTest, DecimalTextGroupsAndRoundsHalfToEven)
{
    // Halves go to the even digit here, unlike in percentInt: 2.5 gives 2 and 3.5 gives 4. 0.125
    // and 0.375 are exact in binary, so they are true ties. A fraction of zeros is dropped: 2.0
    // with one digit is "2".
    const struct {
        const char* lang;
        double value;
        int digits;
        const char* expected;
    } cases[] = {
        {"en", 1234.56, 1, "1,234.6"},
        {"en", 2.0, 1, "2"},
        {"en", 0.125, 2, "0.12"},
        {"en", 0.375, 2, "0.38"},
        {"en", 2.5, 0, "2"},
        {"en", 3.5, 0, "4"},
        {"en", -1234.5, 0, "-1,234"},
        {"en", 1.23456, 3, "1.235"},
        {"tr", 1234.56, 1, "1.234,6"},
        {"de", 1234.56, 1, "1.234,6"},
        {"fr", 1234.56, 1, "1\u202f234,6"},
    };
    for (const auto& c : cases) {
        setLang(c.lang);
        EXPECT_EQ(num(c.value, c.digits), QString::fromUtf8(c.expected)) << c.lang << " " << c.value;
    }
    setLang("en");
    EXPECT_EQ(num(1.25), "1.2") << "one fraction digit by default";
    // 1e300 has 301 digits before the point, and grouping them by three adds 100 commas.
    EXPECT_EQ(num(1e300, 1).size(), 401) << "long texts are not cut";
}

TEST_F(FormatsTest, SizeTextPicksUnitAndDigits)
{
    // Fraction digits shrink as the value grows: 1.54, 12.3, 123. The unit is picked before
    // rounding, so 999999 bytes read 1,000 KB and not 1 MB. Past a thousand TB the unit stays TB,
    // and negative sizes read as 0 B.
    const struct {
        qint64 bytes;
        bool memory;
        const char* expected;
    } cases[] = {
        {0, false, "0 B"},
        {999, false, "999 B"},
        {1000, false, "1 KB"},
        {1536, false, "1.54 KB"},
        {1536, true, "1.5 KB"},
        {1024, true, "1 KB"},
        {1023, true, "1,023 B"},
        {999999, false, "1,000 KB"},
        {123456789, false, "123 MB"},
        {12345678901, false, "12.3 GB"},
        {8589934592, true, "8 GB"},
        {-1, false, "0 B"},
        {std::numeric_limits<qint64>::min(), true, "0 B"},
        {2000000000000000, false, "2,000 TB"},
        {std::numeric_limits<qint64>::max(), false, "9,223,372 TB"},
    };
    setLang("en");
    for (const auto& c : cases)
        EXPECT_EQ(bytesText(c.bytes, c.memory), QString::fromUtf8(c.expected)) << c.bytes << (c.memory ? " memory" : "");

    setLang("tr");
    EXPECT_EQ(bytesText(1536), "1,54 KB");
    EXPECT_EQ(bytesText(999999), "1.000 KB");
}

} // namespace
