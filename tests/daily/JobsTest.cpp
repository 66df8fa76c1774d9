/*
 * Covers scheduled jobs from the due check through the day's list and the texts made from a job to
 * the stored JSON. The due checks and the day's list take the time as an argument, so these tests
 * pass fixed dates instead of setting the fixture's clock. Only the storage test writes jobs to
 * the settings, where it replaces the stored value with malformed ones and loads again.
 */
#include "daily/Jobs.h"

#include "DailyFixture.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

namespace {

// Leaving out the weekday makes a job that is due daily. The prompt is a fixed "P", which the
// description test expects after the colon.
Job job(const QString& name, int hour, int minute, std::optional<int> weekday = std::nullopt)
{
    return Job{name, "P", hour, minute, weekday};
}

} // namespace

using JobsTest = DailyTest;

// 2024-03-04 is a Monday: weekday 2.
TEST_F(JobsTest, DueOncePerDayFromItsMinuteOnItsWeekday)
{
    Job daily = job("Rapor", 9, 0);
    EXPECT_FALSE(Jobs::isDue(daily, at(4, 8, 59)));
    EXPECT_TRUE(Jobs::isDue(daily, at(4, 9, 0)));
    EXPECT_TRUE(Jobs::isDue(daily, at(4, 23, 59)));
    // lastRun holds a day, not a time: it blocks the rest of the 4th, and on the 5th the job is
    // due again.
    daily.lastRun = "2024-03-04";
    EXPECT_FALSE(Jobs::isDue(daily, at(4, 9, 1)));
    EXPECT_TRUE(Jobs::isDue(daily, at(5, 9, 1)));

    const Job monday = job("M", 9, 0, 2);
    EXPECT_TRUE(Jobs::isDue(monday, at(4, 10)));
    EXPECT_FALSE(Jobs::isDue(monday, at(5, 10)));
    EXPECT_TRUE(Jobs::isDue(monday, at(11, 10)));
    EXPECT_TRUE(Jobs::isDue(job("S", 0, 0, 1), at(10, 0))); // Sunday is 1

    // The first due job in stored order; the others wait for later ticks.
    const QList<Job> jobs = {job("later", 12, 0), job("a", 9, 0), job("b", 8, 0)};
    // At 8:30 only "b" is due, so the result is its index 2. At 9:00 "a" is due as well and wins
    // with index 1, because list order counts and not the earlier time.
    EXPECT_EQ(Jobs::firstDue(jobs, at(4, 8, 30)), 2);
    EXPECT_EQ(Jobs::firstDue(jobs, at(4, 9, 0)), 1);
    EXPECT_EQ(Jobs::firstDue(jobs, at(4, 7, 0)), std::nullopt);
}

TEST_F(JobsTest, TodaysJobsEarliestFirstWhetherTheyRanOrNot)
{
    Job ran = job("ran", 8, 0);
    ran.lastRun = "2024-03-04";
    // The Tuesday job falls away on a Monday. The two noon jobs tie and must keep their stored
    // order.
    const QList<Job> jobs = {job("noon", 12, 0), job("tuesday", 7, 0, 3), ran, job("also noon", 12, 0)};
    QStringList names;
    for (const Job& j : Jobs::today(jobs, at(4, 10)))
        names << j.name;
    EXPECT_EQ(names, QStringList({"ran", "noon", "also noon"}));
}

TEST_F(JobsTest, DescribedInTurkishWhateverTheLanguage)
{
    language("en");
    struct Case {
        std::optional<int> weekday;
        const char* line;
    };
    // Weekdays outside 1 to 7 are pulled to the nearest end: 0 reads as Sunday like 1, and 9 as
    // Saturday like 7.
    const Case cases[] = {
        {std::nullopt, "Rapor (her gün 07:05): P"}, {4, "Rapor (her çarşamba 07:05): P"},
        {9, "Rapor (her cumartesi 07:05): P"},     {0, "Rapor (her pazar 07:05): P"},
        {1, "Rapor (her pazar 07:05): P"},          {7, "Rapor (her cumartesi 07:05): P"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Jobs::describe(job("Rapor", 7, 5, c.weekday)), QString::fromUtf8(c.line));
    EXPECT_EQ(Jobs::request(Job{"Özet", "haberleri topla", 9, 0}),
              QString("Zamanlanmış iş (Özet). Kullanıcı şu an başında olmayabilir; soru sormadan en makul şekilde yap, "
                      "sonunda ne yaptığını kısaca yaz: haberleri topla"));
}

TEST_F(JobsTest, StoredAsAJsonListThatReadsWholeOrNotAtAll)
{
    Job weekly = job("W", 7, 30, 6);
    weekly.lastRun = "2024-03-01";
    Jobs::store(settings(), {job("D", 9, 0), weekly});
    const QJsonArray stored = settings().array(Jobs::key).value();
    // A job without a weekday or last run is stored without those keys, not with null values.
    EXPECT_EQ(stored[0].toObject().keys(), QStringList({"hour", "minute", "name", "prompt"}));
    EXPECT_EQ(stored[1].toObject().value("weekday"), QJsonValue(6));
    EXPECT_EQ(stored[1].toObject().value("lastRun"), QJsonValue("2024-03-01"));
    EXPECT_EQ(Jobs::load(settings()), (QList<Job>{job("D", 9, 0), weekly}));

    const QJsonObject good = stored[0].toObject();
    // Puts the altered job behind an intact one, so an empty result shows that one bad entry
    // rejects the whole list. An undefined value removes the key instead.
    const auto with = [&](const char* key, const QJsonValue& value) { return withChanged(good, key, value); };
    const QJsonValue broken[] = {"jobs",
                                 QJsonArray{"x"},
                                 with("name", QJsonValue::Undefined),
                                 with("hour", "9"),
                                 with("minute", 0.5),
                                 with("weekday", "pazartesi"),
                                 with("lastRun", 20240301)};
    for (const QJsonValue& value : broken) {
        raw(settings()).set(Jobs::key, value);
        EXPECT_TRUE(Jobs::load(settings()).isEmpty());
    }
    raw(settings()).remove(Jobs::key);
    EXPECT_TRUE(Jobs::load(settings()).isEmpty());
}
