/*
 * Checks which single action Routine picks for a given moment. The life tick chooses between the
 * morning summary, the Downloads reminder and hunger; the rules tick chooses between the scheduled
 * tidy and the daily rules. Both decide from the time passed in, the stored settings and the state
 * handed over by the caller. The tests therefore move the stored dates and flip facts, and probe
 * the edges of each time window.
 */
#include "daily/Routine.h"

#include "desk/AutoRules.h"
#include "desk/DeskKeys.h"
#include "desk/ScheduledCleanup.h"
#include "belly/BellyActions.h"
#include "daily/DailyKeys.h"

#include "DailyFixture.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

using Routine::Life;
using Routine::Rules;

namespace {

// Starts each test with no action due, so that a test makes just the one it examines due. An
// action that came due unnoticed would show up where nothing is expected.
class RoutineTest : public DailyTest {
protected:
    void SetUp() override
    {
        DailyTest::SetUp();
        // Fed just now and the Downloads just scanned: the life tick is quiet.
        fedAt(at(4, 9));
        Routine::storeDate(settings(), DeskKeys::sweepLast, at(4, 9));
        facts.canOfferSweep = true;
    }
    void fedAt(const QDateTime& when) { Routine::storeDate(settings(), BellyActions::fed, when); }
    // Reads facts and the settings afresh on each call, so a test can change either between two
    // ticks.
    Life tick(const QDateTime& when) const { return Routine::lifeTick(when, settings(), facts); }

    Routine::LifeFacts facts;
};

} // namespace

TEST_F(RoutineTest, TheMorningSummaryComesOnceADayBetweenNineAndNoon)
{
    facts.aiReady = true;
    EXPECT_EQ(tick(at(4, 9, 30)), Life::nothing); // switched off by default
    raw(settings()).set(DailyKeys::morningKey, true);
    EXPECT_EQ(tick(at(4, 8, 55)), Life::nothing);
    EXPECT_EQ(tick(at(4, 9, 0)), Life::summary);
    EXPECT_EQ(tick(at(4, 12, 59)), Life::summary);
    EXPECT_EQ(tick(at(4, 13, 0)), Life::nothing);
    raw(settings()).set(DailyKeys::lastSummaryKey, "2024-03-04");
    EXPECT_EQ(tick(at(4, 10)), Life::nothing);
    // Without this newer meal, hunger would be due on the 5th, 25 hours after the last one, and
    // the final check for nothing would fail.
    fedAt(at(5, 9));
    EXPECT_EQ(tick(at(5, 10)), Life::summary);

    facts.chatBusy = true;
    EXPECT_EQ(tick(at(5, 10)), Life::nothing);
    facts.chatBusy = false;
    facts.aiReady = false;
    EXPECT_EQ(tick(at(5, 10)), Life::nothing);
}

TEST_F(RoutineTest, TheDownloadsReminderComesAWeekAfterTheLastScan)
{
    raw(settings()).remove(DeskKeys::sweepLastKey); // never scanned: long ago
    raw(settings()).remove(BellyActions::fedKey);     // and never hungry
    EXPECT_EQ(tick(at(4, 9, 59)), Life::nothing);
    EXPECT_EQ(tick(at(4, 10)), Life::downloadsReminder);
    EXPECT_EQ(tick(at(4, 19, 59)), Life::downloadsReminder);
    EXPECT_EQ(tick(at(4, 20)), Life::nothing);

    const QDateTime scanned = at(4, 12);
    Routine::storeDate(settings(), DeskKeys::sweepLast, scanned);
    // 604800 seconds are exactly seven days, which is not enough yet; the reminder needs one
    // second more. Both moments fall around midday, well inside the reminder's hours.
    EXPECT_EQ(tick(scanned.addSecs(604800)), Life::nothing);
    const QDateTime due = scanned.addSecs(604801);
    EXPECT_EQ(tick(due), Life::downloadsReminder);

    // Each flag is set alone on a copy of the facts, so a failure points to one hold and the next
    // round starts without it.
    const std::pair<bool Routine::LifeFacts::*, const char*> holds[] = {
        {&Routine::LifeFacts::focus, "focus"},         {&Routine::LifeFacts::presentMode, "present mode"},
        {&Routine::LifeFacts::hidden, "hidden"},       {&Routine::LifeFacts::cardShown, "question card"},
    };
    for (const auto& [hold, what] : holds) {
        Routine::LifeFacts held = facts;
        held.*hold = true;
        EXPECT_EQ(Routine::lifeTick(due, settings(), held), Life::nothing) << what;
    }
    facts.canOfferSweep = false;
    EXPECT_EQ(tick(due), Life::nothing);
    facts.canOfferSweep = true;
    raw(settings()).set(DeskKeys::sweepKey, false);
    EXPECT_EQ(tick(due), Life::nothing);
}

TEST_F(RoutineTest, HungerAfterFiveHoursAtMostEveryThreeFromNineToEleven)
{
    fedAt(at(4, 4));
    EXPECT_EQ(tick(at(4, 8, 59)), Life::nothing);
    // Nine o'clock is both the start of the window and exactly five hours after the meal at four,
    // so the first hungry moment is one second later.
    EXPECT_EQ(tick(at(4, 9, 0, 1)), Life::hunger);
    EXPECT_EQ(tick(at(4, 22, 59)), Life::hunger); // the window's last hour
    EXPECT_EQ(tick(at(4, 23)), Life::nothing); // however long ago
    fedAt(at(4, 12));
    EXPECT_EQ(tick(at(4, 17)), Life::nothing); // exactly five hours
    EXPECT_EQ(tick(at(4, 17, 0, 1)), Life::hunger);

    // The meal at noon is long enough ago by now, so only the gap since the last complaint counts:
    // exactly three hours stay quiet, one second more does not.
    facts.lastHunger = at(4, 17);
    EXPECT_EQ(tick(at(4, 20)), Life::nothing);
    EXPECT_EQ(tick(at(4, 20, 0, 1)), Life::hunger);

    raw(settings()).remove(BellyActions::fedKey); // no meal recorded: just fed
    // The hour is inside the window and the last complaint five hours old, so the silence comes
    // from the missing meal alone.
    EXPECT_EQ(tick(at(4, 22)), Life::nothing);
}

TEST_F(RoutineTest, RulesRunWhenDueAndTheUserIsFree)
{
    // Nothing on: nothing to do.
    EXPECT_EQ(Routine::rulesTick(at(4, 18), settings(), false, false), Rules::nothing);

    raw(settings()).set(AutoRules::screenshotKey, true);
    EXPECT_EQ(Routine::rulesTick(at(4, 8), settings(), false, false), Rules::dailyRules);
    // The day counts, not 24 hours: a run at 00:01 on the 4th still lets the rules run at 00:00 on
    // the 5th.
    Routine::storeDate(settings(), DailyKeys::rulesLast, at(4, 0, 1));
    EXPECT_EQ(Routine::rulesTick(at(4, 23, 59), settings(), false, false), Rules::nothing);
    EXPECT_EQ(Routine::rulesTick(at(5, 0, 0), settings(), false, false), Rules::dailyRules);

    // The scheduled tidy comes first, once its minute came and the user is free.
    raw(settings()).set(ScheduledCleanup::onKey, true);
    // The setting counts minutes from midnight, so 18 * 60 = 1080 means 18:00.
    raw(settings()).set(ScheduledCleanup::minuteKey, 18 * 60);
    EXPECT_EQ(Routine::rulesTick(at(5, 17, 59), settings(), false, false), Rules::dailyRules);
    // Either flag on its own holds back the tidy and also the daily rules, which are still due on
    // the 5th.
    EXPECT_EQ(Routine::rulesTick(at(5, 18, 0), settings(), false, true), Rules::nothing);
    EXPECT_EQ(Routine::rulesTick(at(5, 18, 10), settings(), true, false), Rules::nothing);
    // The tidy's minute passed while the user was busy, but it stays due and is picked ten minutes
    // later, ahead of the daily rules.
    EXPECT_EQ(Routine::rulesTick(at(5, 18, 10), settings(), false, false), Rules::scheduledTidy);
}
