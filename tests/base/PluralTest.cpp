/*
 * Checks which of two word forms goes with a number. A table of language codes and counts pins the
 * choice itself, and a second test shows that the pick follows the language stored in the
 * settings.
 */
#include "base/Lang.h"
#include "base/Plural.h"
#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

TEST(Plural, OneFormByLanguage)
{
    struct Case {
        const char* code;
        qint64 n;
        bool one;
    };
    // Russian goes by the last digits: 21 and 101 take the "one" form, 11 and 111 don't. The sign
    // is ignored for Spanish -1.
    const Case cases[] = {
        {"en", 1, true},  {"en", 0, false}, {"en", 2, false},  {"en", 21, false},  {"de", 1, true},
        {"nl", 11, false}, {"fr", 0, true},  {"fr", 1, true},   {"fr", 2, false},   {"pt", 0, true},
        {"ru", 1, true},  {"ru", 21, true}, {"ru", 101, true}, {"ru", 11, false},  {"ru", 111, false},
        {"ru", 2, false}, {"ru", 5, false}, {"tr", 1, false},  {"zh", 1, false},   {"ja", 1, false},
        {"ko", 1, false}, {"es", -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plural::isOne(c.n, c.code), c.one) << c.code << ' ' << c.n;
}

TEST_F(HomeTest, PluralPicksInTheInterfaceLanguage)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    EXPECT_EQ(Plural::pick(1, "one", "many"), "one");
    EXPECT_EQ(Plural::pick(0, "one", "many"), "many");
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("fr"));
    EXPECT_EQ(Plural::pick(0, "one", "many"), "one");
}
