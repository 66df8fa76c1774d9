/*
 * Checks the weekly report card, from the figures a Companion holds to the finished texts, and
 * which week is shown when it is opened. WeekReport::of takes the companion's figures into a
 * report, whose methods then word them in the current language. For the opening test, the
 * companion's openReport callback collects the reports in a list, so no window is needed.
 */
#include "daily/Companion.h"
#include "daily/WeekReport.h"

#include "DailyFixture.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

namespace {

class WeekReportTest : public DailyTest {
protected:
    // The clock reads the fixture's now on each call, so a test moves time by assigning to it.
    Companion companion{settings(), [this] { return now; }};
    QList<WeekReport> opened;

    void SetUp() override
    {
        DailyTest::SetUp();
        companion.openReport = [this](const WeekReport& report) { opened << report; };
    }
    // A finished week before the fixture's Monday, with a different number in each field so that
    // swapped tiles would be noticed.
    static Companion::Week fixtureWeek()
    {
        Companion::Week week = Companion::Week::empty("2024-02-26");
        week.files = 12;
        week.bytes = 12'345'678;
        week.rescues = 2;
        week.outputs = 3;
        week.chats = 40;
        week.jobs = 1;
        week.activeDays = {"2024-02-26", "2024-02-27", "2024-03-01"};
        return week;
    }
    static QStringList values(const WeekReport& report)
    {
        QStringList out;
        for (const WeekReport::Tile& tile : report.tiles())
            out << tile.value;
        return out;
    }
};

} // namespace

TEST_F(WeekReportTest, TheCardShowsTheWeeksFiguresInBothLanguages)
{
    companion.setLastWeek(fixtureWeek());
    // Level 3 starts at 200 and level 4 at 500, so 230 points give 30 / 300 = 0.1.
    companion.setXp(230); // Chubby, a tenth of the way to Expert
    // Written straight to the settings because reaching these values through check-ins would take
    // many days and also change the points.
    raw(settings()).set(Companion::streakKey, 4);
    raw(settings()).set(Companion::bestStreakKey, 9);
    raw(settings()).set(Companion::daysKey, 17);

    const WeekReport report = WeekReport::of(companion, false);
    EXPECT_FALSE(report.isCurrent);
    // The size uses decimal units: 12345678 bytes are 12.3 MB. The last tile counts the three
    // entries of activeDays against the seven days of a week.
    EXPECT_EQ(values(report), QStringList({"12", "12.3 MB", "2", "3", "40", "3/7"}));
    EXPECT_DOUBLE_EQ(report.progress, 0.1);
    EXPECT_EQ(report.kicker(), "LAST WEEK'S REPORT");
    EXPECT_EQ(WeekReport::title(), "What we did together");
    QStringList labels;
    for (const WeekReport::Tile& tile : report.tiles())
        labels << tile.label;
    EXPECT_EQ(labels, QStringList({"files eaten", "freed up", "computer rescues", "docs, sheets, decks", "chats",
                                   "days together"}));
    EXPECT_EQ(report.levelLine(), "Level 3 · Chubby");
    EXPECT_EQ(report.streakLine(), "🔥 4");
    EXPECT_EQ(report.togetherLine(), "17 days together · best streak 9 days");
    EXPECT_EQ(report.fileName(), "Nomlet-report-card-2024-02-26.png");

    language("tr");
    EXPECT_EQ(report.kicker(), "GEÇEN HAFTANIN KARNESİ");
    EXPECT_EQ(WeekReport::title(), "Birlikte neler yaptık");
    EXPECT_EQ(report.tiles()[2].label, "kez bilgisayarı kurtardım");
    // The other lines come from the report built in English and still turn Turkish, so they are
    // worded when asked for. The level's name is taken from a report built after the switch.
    EXPECT_EQ(WeekReport::levelLine(report.level, WeekReport::of(companion, false).levelName), "Seviye 3 · Tombik");
    EXPECT_EQ(report.togetherLine(), "17 gündür birlikteyiz · en uzun seri 9 gün");
    EXPECT_EQ(report.fileName(), "Nomlet-karne-2024-02-26.png");
}

TEST_F(WeekReportTest, OneDayIsADayAndNoActiveDayIsZeroOfSeven)
{
    struct Case {
        int days, best;
        const char* line;
    };
    // The two numbers choose singular or plural separately, and zero takes the plural.
    const Case cases[] = {
        {1, 1, "1 day together · best streak 1 day"},
        {2, 1, "2 days together · best streak 1 day"},
        {1, 2, "1 day together · best streak 2 days"},
        {0, 0, "0 days together · best streak 0 days"},
    };
    for (const Case& c : cases) {
        WeekReport report;
        report.days = c.days;
        report.best = c.best;
        EXPECT_EQ(report.togetherLine(), QString::fromUtf8(c.line));
    }
    // A report that was never filled from a companion must still give a complete row of tiles,
    // with zeros and not blanks.
    WeekReport empty;
    empty.week = Companion::Week::empty("2024-03-04");
    EXPECT_EQ(values(empty), QStringList({"0", "0 B", "0", "0", "0", "0/7"}));
}

TEST_F(WeekReportTest, OpeningPicksTheWeekAndClearsThePendingFlagWhicheverItShows)
{
    Companion::Week running = Companion::Week::empty("2024-03-04");
    running.chats = 5;
    companion.setWeek(running);
    companion.setReportPending(true);

    // No finished week: the running one, as "this week", also when last week was asked for.
    companion.showReport(false);
    // Stops the test here if nothing was opened, since the next lines index into the list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].week, running);
    EXPECT_TRUE(opened[0].isCurrent);
    EXPECT_EQ(opened[0].kicker(), "THIS WEEK");
    EXPECT_FALSE(companion.reportPending());

    companion.setLastWeek(fixtureWeek());
    // The previous opening cleared the flag, so it has to be set again for the check after this
    // one to mean anything.
    companion.setReportPending(true);
    companion.showReport(false);
    EXPECT_EQ(opened[1].week, fixtureWeek());
    EXPECT_FALSE(opened[1].isCurrent);
    EXPECT_FALSE(companion.reportPending());

    companion.setReportPending(true);
    // Asking for the current week shows the running one although a finished week is now stored,
    // and the flag is cleared even so.
    companion.showReport(true);
    EXPECT_EQ(opened[2].week, running);
    EXPECT_TRUE(opened[2].isCurrent);
    EXPECT_FALSE(companion.reportPending());

    // Opening never rolls the week over: a week later the stored week still shows.
    now = at(12, 9);
    companion.showReport(true);
    EXPECT_EQ(opened[3].week, running);
}
