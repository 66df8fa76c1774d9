/*
 * Compares whole greetings from Greeting::compose with the expected sentence, so the order,
 * spacing and wording of the pieces are checked together. The tests fill a Facts value, change
 * some fields and compose again; in the first test, fields that are not reset carry over to the
 * next step. The wording follows the stored language, which the fixture sets to English
 * beforehand.
 */
#include "daily/Greeting.h"

#include "DailyFixture.h"

#include <gtest/gtest.h>

using GreetingTest = DailyTest;

TEST_F(GreetingTest, PiecesInOrderUnderTheirConditions)
{
    language("tr");
    Greeting::Facts f;
    f.hour = 9;
    f.streak = 1;
    f.desktopItems = 20;
    Greeting::Text t = Greeting::compose(f);
    EXPECT_EQ(t.text, "Günaydın! ☀️ Masaüstünde 20 dosya var, toplayayım mı?");
    EXPECT_TRUE(t.desktop);

    // Exactly 14 on the Desktop is no crowd; the belly speaks instead.
    f.desktopItems = 14;
    f.bellyFiles = 3;
    t = Greeting::compose(f);
    EXPECT_EQ(t.text, "Günaydın! ☀️ Karnımda 3 dosya duruyor.");
    EXPECT_FALSE(t.desktop);

    // Four pieces leave no room for the belly or yesterday; the login note comes anyway.
    f.userName = "Ayşe";
    // The 08:00 job is already past at ten, yet it is still counted and named as the first.
    f.hour = 10;
    f.streak = 4;
    f.ai = true;
    f.todaysJobs = {Job{"Rapor", "P", 8, 0}, Job{"Özet", "P", 12, 30}};
    f.morningSummary = true;
    f.careOn = true;
    f.morningLine = "Dün 2 bardak su içtin.";
    f.loginJustEnabled = true;
    EXPECT_EQ(Greeting::compose(f).text,
              "Günaydın, Ayşe! ☀️ 4. günümüz 🔥 Bugün 2 işim var, ilki Rapor, 08:00. Borsa özetin birazdan geliyor. "
              "Bilgisayar açılınca ben de uyanacağım; istemezsen menüden kapatırsın.");

    // Without the AI there are no jobs and no summary: room for the belly and yesterday.
    f.ai = false;
    f.loginJustEnabled = false;
    EXPECT_EQ(Greeting::compose(f).text,
              "Günaydın, Ayşe! ☀️ 4. günümüz 🔥 Karnımda 3 dosya duruyor. Dün 2 bardak su içtin.");
    // The line about yesterday needs careOn; without it the line drops out although morningLine is
    // still set.
    f.careOn = false;
    EXPECT_EQ(Greeting::compose(f).text, "Günaydın, Ayşe! ☀️ 4. günümüz 🔥 Karnımda 3 dosya duruyor.");
}

TEST_F(GreetingTest, TheHelloFollowsTheHourTheGapAndTheFreeze)
{
    struct Case {
        int hour, missed, streak;
        bool freeze;
        const char* en;
    };
    // Hours 5 and 11 are morning, 4 and 12 are not. Two missed days replace either hello, while a
    // single one is mentioned only with the freeze. A streak of 1 adds no day count, but the
    // freeze sentence still names day 1.
    const Case cases[] = {
        {5, 0, 1, false, "Good morning! ☀️"},
        {11, 1, 1, false, "Good morning! ☀️"},
        {12, 0, 2, false, "Hey! 👋 Day 2 together 🔥"},
        {4, 0, 1, false, "Hey! 👋"},
        {9, 2, 1, false, "Missed you! 🥺"},
        {20, 5, 1, false, "Missed you! 🥺"},
        {9, 1, 1, true, "Good morning! ☀️ You missed yesterday, but I froze your streak: day 1 🧊🔥"},
    };
    for (const Case& c : cases) {
        Greeting::Facts f;
        f.hour = c.hour;
        f.missed = c.missed;
        f.streak = c.streak;
        f.freezeUsed = c.freeze;
        EXPECT_EQ(Greeting::compose(f).text, QString::fromUtf8(c.en)) << c.en;
    }
    Greeting::Facts f;
    f.ai = true;
    f.todaysJobs = {Job{"Rapor", "P", 7, 5}};
    f.morningSummary = true;
    // At 13 the summary is left out, though ai and morningSummary are both set.
    f.hour = 13;
    f.desktopItems = 15;
    f.userName = "Sam";
    EXPECT_EQ(Greeting::compose(f).text, "Hey, Sam! 👋 One job today: Rapor at 07:05. 15 files on the desktop. Tidy up?");
}
