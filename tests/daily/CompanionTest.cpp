#include "daily/Companion.h"
#include "daily/StreakFreeze.h"

#include "DailyFixture.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

namespace {

class CompanionTest : public DailyTest {
protected:
    Companion companion{settings(), [this] { return now; }};
    QList<QPair<int, QString>> levelUps;

    void SetUp() override
    {
        DailyTest::SetUp();
        companion.onLevelUp = [this](int level, const QString& name) { levelUps.append({level, name}); };
    }
    // Checks in on the given day of March 2024 at noon.
    Companion::CheckIn checkInOn(int day)
    {
        now = at(day, 12);
        return companion.checkIn();
    }
};

} // namespace

TEST_F(CompanionTest, LevelsStartAtTheirThresholdsWithNamesInBothLanguages)
{
    struct Case {
        int xp, level;
        double progress;
        const char *tr, *en;
    };
    const Case cases[] = {
        {0, 1, 0.0, "Yavru", "Baby"},       {30, 1, 0.5, "Yavru", "Baby"},      {59, 1, 59 / 60.0, "Yavru", "Baby"},
        {60, 2, 0.0, "Minik", "Little"},    {130, 2, 0.5, "Minik", "Little"},   {200, 3, 0.0, "Tombik", "Chubby"},
        {499, 3, 299 / 300.0, "Tombik", "Chubby"}, {500, 4, 0.0, "Usta", "Expert"}, {850, 4, 0.5, "Usta", "Expert"},
        {1200, 5, 1.0, "Efsane", "Legend"}, {99999, 5, 1.0, "Efsane", "Legend"},
    };
    for (const Case& c : cases) {
        companion.setXp(c.xp);
        EXPECT_EQ(companion.level(), c.level) << c.xp;
        EXPECT_DOUBLE_EQ(companion.progress(), c.progress) << c.xp;
        language("tr");
        EXPECT_EQ(companion.levelName(), QString::fromUtf8(c.tr));
        language("en");
        EXPECT_EQ(companion.levelName(), QString::fromUtf8(c.en));
    }
}

TEST_F(CompanionTest, OneLevelUpCallPerAdditionWithTheFinalLevel)
{
    companion.setXp(55);
    companion.add(6);
    EXPECT_EQ(levelUps, (QList<QPair<int, QString>>{{2, "Little"}}));
    companion.add(0);
    companion.add(-10); // falling calls nothing
    companion.setXp(55);
    companion.add(150); // past 60 and 200
    EXPECT_EQ(levelUps, (QList<QPair<int, QString>>{{2, "Little"}, {3, "Chubby"}}));

    // A meal's points are capped at 30; an empty meal adds nothing.
    companion.setXp(0);
    companion.ate(20, 1000);
    EXPECT_EQ(companion.xp(), 30);
    companion.ate(0, 0);
    EXPECT_EQ(companion.xp(), 30);
    const int before = companion.xp();
    companion.rescued();
    companion.madeOutput();
    companion.chatted();
    companion.ranJob();
    EXPECT_EQ(companion.xp() - before, 15 + 20 + 3 + 5);
    const Companion::Week week = companion.week();
    EXPECT_EQ(week.files, 20);
    EXPECT_EQ(week.bytes, 1000);
    EXPECT_EQ(week.rescues + week.outputs + week.chats + week.jobs, 4);
}

TEST_F(CompanionTest, TheFirstCheckInCountsAndASecondOneThatDayChangesNothing)
{
    EXPECT_EQ(checkInOn(4), (Companion::CheckIn{true, 0}));
    EXPECT_EQ(companion.streak(), 1);
    EXPECT_EQ(companion.bestStreak(), 1);
    EXPECT_EQ(companion.daysTogether(), 1);
    EXPECT_EQ(companion.xp(), 11);
    EXPECT_EQ(companion.week().activeDays, QStringList{"2024-03-04"});
    EXPECT_EQ(settings().string("yoldasSonGun"), QString("2024-03-04"));

    companion.setFreezeUsed(true);
    now = at(4, 23, 59);
    EXPECT_EQ(companion.checkIn(), (Companion::CheckIn{false, 0}));
    EXPECT_EQ(companion.xp(), 11);
    EXPECT_EQ(companion.daysTogether(), 1);
    EXPECT_TRUE(companion.freezeUsed()); // not even the flag
}

TEST_F(CompanionTest, PointsRiseWithTheStreakUpToThirty)
{
    int xp = 0;
    for (int day = 1; day <= 22; ++day) {
        checkInOn(day);
        EXPECT_EQ(companion.streak(), day);
        EXPECT_EQ(companion.xp() - xp, 10 + std::min(day, 20)) << day;
        xp = companion.xp();
    }
    EXPECT_EQ(companion.bestStreak(), 22);
    EXPECT_EQ(companion.daysTogether(), 22);
}

// 2024-03-04 and 2024-03-11 are Mondays.
TEST_F(CompanionTest, TheFreezeKeepsOneMissedDayOnceAWeek)
{
    checkInOn(4);
    checkInOn(5);
    EXPECT_TRUE(companion.freezeAvailable());
    // Wednesday missed: Thursday keeps the streak with this week's freeze.
    EXPECT_EQ(checkInOn(7), (Companion::CheckIn{true, 1}));
    EXPECT_EQ(companion.streak(), 3);
    EXPECT_TRUE(companion.freezeUsed());
    EXPECT_EQ(settings().string(StreakFreeze::weekKey), QString("2024-03-04"));
    EXPECT_FALSE(companion.freezeAvailable());
    // Friday missed too: the week's freeze is spent, the streak starts again.
    EXPECT_EQ(checkInOn(9), (Companion::CheckIn{true, 1}));
    EXPECT_EQ(companion.streak(), 1);
    EXPECT_FALSE(companion.freezeUsed());
    EXPECT_EQ(companion.bestStreak(), 3);
    // A new week brings a new freeze; the freeze is charged to the check-in's week.
    checkInOn(10);
    EXPECT_EQ(checkInOn(12), (Companion::CheckIn{true, 1}));
    EXPECT_EQ(companion.streak(), 3);
    EXPECT_TRUE(companion.freezeUsed());
    EXPECT_EQ(settings().string(StreakFreeze::weekKey), QString("2024-03-11"));
    // Two missed days break it whatever the freeze.
    raw(settings()).remove(StreakFreeze::weekKey);
    EXPECT_EQ(checkInOn(15), (Companion::CheckIn{true, 2}));
    EXPECT_EQ(companion.streak(), 1);
    EXPECT_FALSE(companion.freezeUsed());
}

TEST_F(CompanionTest, AStreakOfNothingOrAClockSetBackJustGoesOn)
{
    // A stored streak of 0 with a last day: 1, without asking the freeze.
    raw(settings()).set("yoldasSonGun", "2024-03-01");
    raw(settings()).set("yoldasSeri", 0);
    EXPECT_EQ(checkInOn(3), (Companion::CheckIn{true, 1}));
    EXPECT_EQ(companion.streak(), 1);
    EXPECT_FALSE(companion.freezeUsed());
    EXPECT_FALSE(settings().isStored(StreakFreeze::weekKey));

    // The last check-in lies in the future: nothing missed, the streak goes on.
    raw(settings()).set("yoldasSonGun", "2024-03-20");
    EXPECT_EQ(checkInOn(4), (Companion::CheckIn{true, 0}));
    EXPECT_EQ(companion.streak(), 2);

    // A last day that is not a day string misses nothing either.
    raw(settings()).set("yoldasSonGun", "gestern");
    EXPECT_EQ(checkInOn(8), (Companion::CheckIn{true, 0}));
    EXPECT_EQ(companion.streak(), 3);
}

TEST_F(CompanionTest, AWeekRollsOverOnItsFirstTallyAfterMonday)
{
    now = at(5, 10);
    companion.chatted();
    Companion::Week first = companion.week();
    EXPECT_EQ(first.start, "2024-03-04");

    // Reading in the next week does not roll it.
    now = at(11, 10);
    EXPECT_EQ(companion.week(), first);
    EXPECT_FALSE(companion.reportPending());
    companion.ate(1, 10);
    EXPECT_EQ(companion.lastWeek(), first);
    EXPECT_TRUE(companion.reportPending());
    EXPECT_EQ(companion.week().start, "2024-03-11");
    EXPECT_EQ(companion.week().files, 1);

    // A week with nothing but bytes counts as empty and is dropped.
    companion.setReportPending(false);
    companion.setWeek({"2024-03-11", 0, 5000});
    now = at(19, 10);
    companion.rescued();
    EXPECT_EQ(companion.lastWeek(), first);
    EXPECT_FALSE(companion.reportPending());

    // Filed on the first check-in two weeks on.
    now = at(31, 10);
    companion.checkIn();
    EXPECT_EQ(companion.lastWeek()->start, "2024-03-18");
    EXPECT_EQ(companion.week().start, "2024-03-25");
    EXPECT_EQ(companion.week().activeDays, QStringList{"2024-03-31"});
}

TEST_F(CompanionTest, StoredWeeksOfAnotherShapeReadAsFresh)
{
    companion.chatted();
    const QJsonObject stored = settings().object("yoldasHafta").value();
    EXPECT_EQ(stored.keys(),
              QStringList({"activeDays", "bytes", "chats", "files", "jobs", "outputs", "rescues", "start"}));
    EXPECT_EQ(stored.value("chats"), QJsonValue(1));

    const QJsonValue broken[] = {"text", QJsonArray{1, 2}, QJsonObject{{"start", "2024-03-04"}},
                                 QJsonValue(stored.toVariantMap().size())};
    for (const QJsonValue& value : broken) {
        raw(settings()).set("yoldasHafta", value);
        raw(settings()).set("yoldasGecenHafta", value);
        EXPECT_EQ(companion.week(), Companion::Week::empty("2024-03-04"));
        EXPECT_FALSE(companion.lastWeek().has_value());
    }
    // A start that is no day string would name the report card's file.
    for (const char* start : {"../../../.config/autostart/x", "2024-03-04/..", "2024-02-30", ""}) {
        QJsonObject odd = stored;
        odd.insert("start", start);
        raw(settings()).set("yoldasHafta", odd);
        raw(settings()).set("yoldasGecenHafta", odd);
        EXPECT_EQ(companion.week(), Companion::Week::empty("2024-03-04")) << start;
        EXPECT_FALSE(companion.lastWeek().has_value()) << start;
    }
    QJsonObject fraction = stored;
    fraction.insert("files", 1.5);
    raw(settings()).set("yoldasHafta", fraction);
    EXPECT_EQ(companion.week(), Companion::Week::empty("2024-03-04"));
    companion.madeOutput(); // the next tally replaces it
    EXPECT_EQ(companion.week().outputs, 1);
    companion.setLastWeek(std::nullopt);
    EXPECT_FALSE(settings().isStored("yoldasGecenHafta"));
}
