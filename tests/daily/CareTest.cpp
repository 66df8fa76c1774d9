/*
 * Checks how Care picks a question for a given moment, words it, and keeps one record per day in
 * the settings. next() weighs the hour, the active minutes and today's record. didAsk() logs that
 * a question was shown, and answer() stores the choice or a snooze and returns the reply. drank()
 * and heard() feed the same record, which the morning line and some questions read back a day
 * later. Moments are passed in through at(day, hour, minute), so gaps and snoozes are tested to
 * the minute without waiting, and reset() separates scenarios that share one Care.
 */
#include "daily/Care.h"

#include "belly/BellyTime.h"

#include "DailyFixture.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Topic = Care::Topic;

class CareTest : public DailyTest {
protected:
    // Stores its records through settings(), which the storage tests below read and overwrite
    // directly under Care::key.
    Care care{settings()};

    // Reduces the question to its topic so that rule checks don't depend on language or wording;
    // nullopt means Care stays quiet at that moment.
    std::optional<Topic> next(const QDateTime& when) const
    {
        const std::optional<Care::Question> q = care.next(when);
        return q ? std::optional<Topic>(q->topic) : std::nullopt;
    }
    // A question shown and dismissed.
    void asked(Topic topic, const QDateTime& when)
    {
        // didAsk() is what counts the question and starts the 75-minute gap. The empty answer
        // stores no choice and no snooze.
        care.didAsk(topic, when);
        care.answer(topic, std::nullopt, when);
    }
};

} // namespace

// The first rule that applies decides, by the hour and what today's record holds.
TEST_F(CareTest, RulesInOrderOverTheHourAndTheDay)
{
    // One moment on day 4 with the state leading up to it. An empty before leaves the day without
    // a record.
    struct Case {
        const char* what;
        int hour, minute;
        int activeMinutes;
        std::function<void(Care&)> before; // on day 4, before the hour
        std::optional<Topic> expected;
    };
    // Five past midnight lies more than 75 minutes before the daytime cases, so what is asked here
    // marks the day without the gap silencing them.
    const QDateTime early = at(4, 0, 5);
    const auto setUp = [&](auto fn) { return std::function<void(Care&)>(fn); };
    // Boundaries come in pairs one minute apart. Sleep asked at 9:00 blocks 10:14 (74 minutes) but
    // not 10:15 (75); water asked or drunk at 15:00 blocks 17:29 (149 minutes) but not 17:30
    // (150).
    const Case cases[] = {
        {"late night", 2, 0, 0, {}, Topic::lateNight},
        {"late night asked", 2, 0, 0, setUp([&](Care& c) { c.didAsk(Topic::lateNight, early); }), std::nullopt},
        {"early morning", 5, 0, 0, {}, std::nullopt},
        {"morning", 9, 0, 0, {}, Topic::sleep},
        {"a long stretch beats lunch", 13, 0, 95, {}, Topic::rest},
        {"lunch", 13, 0, 0, {}, Topic::lunch},
        {"lunch eaten: water", 13, 0, 0, setUp([&](Care& c) { c.heard("had lunch", early); }), Topic::water},
        {"afternoon", 16, 0, 0, {}, Topic::water},
        {"rest waiting: water", 16, 0, 95,
         setUp([&](Care& c) {
             // The 20-minute snooze taken at 15:50 runs until 16:10, so at 16:00 rest is still
             // held back despite 95 active minutes, and water gets its turn. The gap is measured
             // from the asking at 0:05, not from the answer.
             c.didAsk(Topic::rest, early);
             c.answer(Topic::rest, 1, at(4, 15, 50));
         }),
         Topic::water},
        {"evening", 19, 0, 0, {}, Topic::mood},
        {"evening, mood told", 21, 0, 0, setUp([&](Care& c) { c.answer(Topic::mood, 0, early); }), Topic::water},
        {"ten at night, mood told", 22, 0, 0, setUp([&](Care& c) { c.answer(Topic::mood, 0, early); }), std::nullopt},
        {"eleven at night", 23, 0, 0, {}, std::nullopt},
        {"a snooze that ran out beats the window", 9, 0, 0,
         setUp([&](Care& c) { c.answer(Topic::water, 1, at(4, 7, 0)); }), Topic::water},
        {"75 minutes apart", 10, 14, 0, setUp([&](Care& c) { c.didAsk(Topic::sleep, at(4, 9, 0)); }), std::nullopt},
        {"then water", 10, 15, 0, setUp([&](Care& c) { c.didAsk(Topic::sleep, at(4, 9, 0)); }), Topic::water},
        {"dismissed water, 2.5 h on", 17, 30, 0, setUp([&](Care& c) { c.didAsk(Topic::water, at(4, 15, 0)); }),
         Topic::water},
        {"dismissed water, sooner", 17, 29, 0, setUp([&](Care& c) { c.didAsk(Topic::water, at(4, 15, 0)); }),
         std::nullopt},
        {"a glass 2.5 h ago", 17, 30, 0, setUp([&](Care& c) { c.drank(at(4, 15, 0)); }), Topic::water},
        {"a glass lately", 17, 29, 0, setUp([&](Care& c) { c.drank(at(4, 15, 0)); }), std::nullopt},
        {"six a day", 16, 0, 0,
         setUp([&](Care& c) {
             // All six fall at 0:05, so by 16:00 both the 75-minute gap and the 2.5 hours for
             // water are long over; only the daily limit can explain the silence.
             for (int i = 0; i < 6; ++i)
                 c.didAsk(Topic::water, early);
         }),
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Clears the record the previous case left; without it, asks and snoozes would add up from
        // case to case.
        care.reset();
        if (c.before)
            c.before(care);
        // Set after the preparation because answers and remarks can put the active minutes back to
        // 0.
        care.setActiveMinutes(c.activeMinutes);
        EXPECT_EQ(next(at(4, c.hour, c.minute)), c.expected) << c.what;
    }
}

// A snoozed topic needs both its own delay and the general 75-minute gap to be over, so the later
// of the two decides.
TEST_F(CareTest, SnoozesBringTopicsBackOutsideTheirWindows)
{
    // Water "In a bit" at 10:00: back through the snooze once 75 minutes passed.
    care.didAsk(Topic::water, at(4, 10));
    // Due at 10:45 by the 45-minute snooze, yet the gap since 10:00 holds it until 11:15.
    care.answer(Topic::water, 1, at(4, 10));
    EXPECT_EQ(next(at(4, 10, 44)), std::nullopt);
    EXPECT_EQ(next(at(4, 11, 14)), std::nullopt);
    EXPECT_EQ(next(at(4, 11, 15)), Topic::water);
    care.didAsk(Topic::water, at(4, 11, 15));
    // Asking again uses up the snooze, so nothing stays due.
    EXPECT_TRUE(care.day(at(4, 12)).due.isEmpty());

    // Lunch snoozed at 15:50 comes back at 17:05, after the lunch window.
    care.didAsk(Topic::lunch, at(4, 15, 50));
    // Due at 16:30 after 40 minutes, but the gap moves it to 17:05. Water was last asked at 11:15
    // and could be asked by then too; the expired snooze goes first.
    care.answer(Topic::lunch, 1, at(4, 15, 50));
    EXPECT_EQ(next(at(4, 17, 4)), std::nullopt);
    EXPECT_EQ(next(at(4, 17, 5)), Topic::lunch);

    // A dismissed lunch is not asked again; it still counts.
    care.reset();
    asked(Topic::lunch, at(4, 12));
    EXPECT_EQ(care.day(at(4, 12)).asks, 1);
    // 90 minutes after the dismissal the gap is over, and the rules move on to water.
    EXPECT_EQ(next(at(4, 13, 30)), Topic::water);
    // Dismissing a question earns no reply.
    EXPECT_EQ(care.answer(Topic::lunch, std::nullopt, at(4, 13)), std::nullopt);
}

TEST_F(CareTest, QuestionsAndRepliesInBothLanguages)
{
    // These two records are handed straight to question(), so the wording is tested without stored
    // days. Only the active minutes come from care itself.
    Care::Day today;
    Care::Day yesterday;
    // today is captured by reference: each change to it below shows up in the next question.
    const auto text = [&](Topic topic, const std::optional<Care::Day>& before) {
        const Care::Question q = care.question(topic, today, before);
        return q.text + " | " + q.choices.join(" / ");
    };
    language("tr");
    EXPECT_EQ(text(Topic::water, std::nullopt), "Bugün hiç su içtin mi? 💧 | İçtim / Birazdan");
    yesterday.water = 3;
    EXPECT_EQ(text(Topic::water, yesterday), "Dün 3 bardak su içmiştin. Bugün içtin mi? 💧 | İçtim / Birazdan");
    // Below two hours the text says an hour and a half, even at 119 minutes. From there it names
    // whole hours rounded down: 150 gives 2, 185 gives 3.
    care.setActiveMinutes(119);
    EXPECT_EQ(text(Topic::rest, std::nullopt),
              "bir buçuk saattir aralıksız ekrandasın. 5 dakika kalkıp esneyelim mi? 🙆 | Tamam / Birazdan");
    care.setActiveMinutes(150);
    EXPECT_EQ(text(Topic::rest, std::nullopt),
              "2 saattir aralıksız ekrandasın. 5 dakika kalkıp esneyelim mi? 🙆 | Tamam / Birazdan");
    yesterday.mood = 2;
    EXPECT_EQ(text(Topic::sleep, yesterday),
              "Dün zor bir gün demiştin. Bu gece iyi uyuyabildin mi? 🌙 | İyi / Fena değil / Kötü");
    today.slept = 2;
    EXPECT_EQ(text(Topic::mood, std::nullopt),
              "Sabah kötü uyuduğunu söylemiştin. Günün nasıl geçti? | İyi / Fena değil / Zor");
    EXPECT_EQ(text(Topic::lateNight, std::nullopt),
              "Saat epey geç oldu. Yakında uyumayı düşünür müsün? 😴 | Tamam / Biraz daha");

    language("en");
    today = {};
    // Zero glasses yesterday brings the plain question, the same as having no yesterday, rather
    // than a sentence about 0 glasses.
    yesterday = {};
    EXPECT_EQ(text(Topic::water, yesterday), "Have you had any water today? 💧 | I did / In a bit");
    today.water = 1;
    EXPECT_EQ(text(Topic::water, std::nullopt),
              "It's been a while since your last glass. Had some more water? 💧 | I did / In a bit");
    EXPECT_EQ(text(Topic::lunch, std::nullopt), "Have you had lunch? 🍽 | I did / Not yet");
    care.setActiveMinutes(90);
    EXPECT_EQ(text(Topic::rest, std::nullopt),
              "You've been at the screen for an hour and a half straight. Stretch for 5 minutes? 🙆 | Okay / In a bit");
    care.setActiveMinutes(185);
    EXPECT_EQ(text(Topic::rest, std::nullopt),
              "You've been at the screen for 3 hours straight. Stretch for 5 minutes? 🙆 | Okay / In a bit");
    EXPECT_EQ(text(Topic::sleep, yesterday), "Morning! Did you sleep well? 🌙 | Well / Okay / Badly");
    EXPECT_EQ(text(Topic::mood, std::nullopt), "How was your day? | Good / Okay / Tough");

    struct Reply {
        Topic topic;
        int choice;
        const char* en;
    };
    // Water's first choice is left out because its reply depends on the glass count. Sleep's
    // choice 7 is past the last button and gets the reply of the last one.
    const Reply replies[] = {
        {Topic::water, 1, "Okay, I'll ask again in 45 minutes. Don't forget!"},
        {Topic::lunch, 0, "Enjoy! 😋"},
        {Topic::lunch, 1, "Do eat something. I'll ask again in 40 minutes."},
        {Topic::rest, 0, "Great! I'll wait right here, go stretch."},
        {Topic::rest, 1, "Okay, I'll remind you in 20 minutes."},
        {Topic::sleep, 0, "Great! Plenty of energy today then. ☀️"},
        {Topic::sleep, 1, "Not bad. Take it easy today."},
        {Topic::sleep, 2, "Sorry to hear that. I'll make today easier, leave the mess to me."},
        {Topic::sleep, 7, "Sorry to hear that. I'll make today easier, leave the mess to me."},
        {Topic::mood, 0, "So glad to hear it! 😊"},
        {Topic::mood, 1, "Okay is fine. Tomorrow will be better."},
        {Topic::mood, 2, "A tough one... Take care of yourself. I'll check on you tomorrow."},
        {Topic::lateNight, 0, "Good night! See you tomorrow. 🌙"},
        {Topic::lateNight, 1, "Okay, just don't stay up too long. 🙂"},
    };
    // The answers all land in the same day's record, so their order matters for the checks that
    // follow.
    for (const Reply& r : replies)
        EXPECT_EQ(care.answer(r.topic, r.choice, at(4, 12)), QString::fromUtf8(r.en)) << r.en;
    const Care::Day day = care.day(at(4, 12));
    EXPECT_EQ(day.lunch, true);
    // Only the accepted rest counts; the postponed one does not.
    EXPECT_EQ(day.rests, 1);
    // The choice is stored as given, not limited to the three buttons, and the last answer wins.
    EXPECT_EQ(day.slept, 7);
    EXPECT_EQ(day.mood, 2);
    // Was 185 before the replies; taking a rest ends the stretch.
    EXPECT_EQ(care.activeMinutes(), 0);

    language("tr");
    EXPECT_EQ(care.answer(Topic::water, 1, at(4, 12)), "Tamam, 45 dakika sonra yine sorarım. Unutma ama!");
    EXPECT_EQ(care.answer(Topic::mood, 2, at(4, 12)), "Zor gün demek... Kendine iyi bak. Yarın sabah yine sorarım.");
}

TEST_F(CareTest, GlassesRemarksAndTheMorningLine)
{
    // Yesterday had one glass: today's second beats it, the first does not.
    care.drank(at(3, 12));
    // One glass only equals yesterday's one, so the remark stays plain.
    EXPECT_EQ(care.drank(at(4, 9)), "Nice! That's glass number 1 today. 💧");
    // 2 is more than 1: the moment yesterday is passed. The third glass goes back to the plain
    // remark, so the praise comes once.
    EXPECT_EQ(care.drank(at(4, 10)), "Nice! Glass number 2, you beat yesterday! 💧");
    EXPECT_EQ(care.drank(at(4, 11)), "Nice! That's glass number 3 today. 💧");
    EXPECT_EQ(care.day(at(4, 11)).water, 3);
    EXPECT_EQ(care.day(at(4, 11)).lastWater, at(4, 11));

    // Folding meets capitals and the dotted I; nothing else is heard.
    language("tr");
    // Counted as glass 4 after the three above: heard() and drank() share one count.
    EXPECT_EQ(care.heard("SU İÇTİM", at(4, 12)), "Aferin! Bugün 4. bardak. 💧");
    EXPECT_EQ(care.heard("Öğle yemeği yedim", at(4, 12)), "Afiyet olsun! Not ettim. 😋");
    care.setActiveMinutes(40);
    // The phrase is found inside a longer sentence, and a break that is told ends the active
    // stretch like an accepted rest.
    EXPECT_EQ(care.heard("az önce MOLA VERDİM", at(4, 12)), "Aferin, iyi gelmiştir!");
    EXPECT_EQ(care.activeMinutes(), 0);
    // Kept for comparison: a sentence that isn't recognised must leave the stored records
    // untouched.
    const QJsonValue before = settings().value(Care::key);
    EXPECT_EQ(care.heard("Merhaba, nasılsın?", at(4, 12)), std::nullopt);
    EXPECT_EQ(settings().value(Care::key), before);

    // The morning line is about yesterday, the first that applies.
    language("en");
    struct Case {
        int water;
        std::optional<int> mood;
        std::optional<QString> line;
    };
    // Order of the rules: a tough day outranks 5 glasses, and 4 glasses outrank a good day. An
    // okay day without water has a record but nothing to say.
    const Case cases[] = {
        {5, 2, "Yesterday was tough. Let's make today better."},
        {4, 0, "You drank 4 glasses yesterday, great job! 💧"},
        {3, std::nullopt, "3 glasses of water yesterday. One more today? 💧"},
        {0, 0, "Yesterday was a good day. Let's do it again!"},
        {0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case builds day 4 from nothing, then asks for the line on the morning of day 5.
        care.reset();
        for (int i = 0; i < c.water; ++i)
            care.drank(at(4, 10));
        if (c.mood)
            care.answer(Topic::mood, *c.mood, at(4, 20));
        EXPECT_EQ(care.morningLine(at(5, 8)), c.line) << c.water;
    }
    care.reset();
    EXPECT_EQ(care.morningLine(at(5, 8)), std::nullopt);
    // A tough day words tomorrow's sleep question.
    care.answer(Topic::mood, 2, at(4, 20));
    EXPECT_EQ(care.next(at(5, 9))->text, "You said yesterday was tough. Did you sleep okay? 🌙");
}

TEST_F(CareTest, ActiveMinutesCountUnbrokenWork)
{
    // 10 and 119 each add a minute. 120 up to 300 neither adds nor clears, so a short pause keeps
    // the stretch; 301 ends it.
    care.tickMinute(10);
    care.tickMinute(119);
    EXPECT_EQ(care.activeMinutes(), 2);
    care.tickMinute(120);
    care.tickMinute(300);
    EXPECT_EQ(care.activeMinutes(), 2);
    care.tickMinute(301);
    EXPECT_EQ(care.activeMinutes(), 0);
    // The same limit as for counting a minute: just under 120 is here, 120 itself is not.
    EXPECT_TRUE(Care::userIsHere(119.9));
    EXPECT_FALSE(Care::userIsHere(120));
}

TEST_F(CareTest, RecordsAreStoredAsTheirJsonAndKeptForFourteenDays)
{
    care.didAsk(Topic::water, at(4, 10));
    care.answer(Topic::water, 1, at(4, 10));
    // Both calls changed the same day, so the array holds a single object.
    const QJsonArray stored = settings().array(Care::key).value();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject day = stored[0].toObject();
    // QJsonObject lists its keys sorted. Counters are written even at 0, while unset optionals
    // such as lunch and mood have no key at all.
    EXPECT_EQ(day.keys(), QStringList({"asked", "asks", "date", "due", "lastAsk", "rests", "water"}));
    EXPECT_EQ(day.value("date"), QJsonValue("2024-03-04"));
    EXPECT_EQ(day.value("asked"), QJsonValue(QJsonArray{"water"}));
    EXPECT_EQ(day.value("lastAsk").toDouble(), BellyTime::fromDate(at(4, 10)));
    // The snooze is stored as the moment it runs out, 10:45, not as a length.
    EXPECT_EQ(day.value("due").toObject().value("water").toDouble(), BellyTime::fromDate(at(4, 10, 45)));

    // Fifteen days leave the fourteen changed last, the latest change last.
    for (int d = 1; d <= 15; ++d)
        care.drank(at(d, 12));
    // The loop left days 2 to 15, day 1 having dropped out. Another glass on day 2 moves it behind
    // day 15, so day 3 is now first.
    care.drank(at(2, 13));
    const QJsonArray kept = settings().array(Care::key).value();
    ASSERT_EQ(kept.size(), 14);
    EXPECT_EQ(kept.first().toObject().value("date"), QJsonValue("2024-03-03"));
    EXPECT_EQ(kept.last().toObject().value("date"), QJsonValue("2024-03-02"));
    // The second glass was added to the kept record instead of starting a new one.
    EXPECT_EQ(kept.last().toObject().value("water"), QJsonValue(2));
    EXPECT_EQ(kept.last().toObject().value("lunch"), QJsonValue(QJsonValue::Undefined));
}

TEST_F(CareTest, AStoredValueOfAnotherShapeGivesAFreshDay)
{
    // A valid record with three glasses, from which most broken values are made by changing one
    // field.
    QJsonObject good = Care::Day{"2024-03-04", 3}.toJson();
    const auto with = [&](const char* key, const QJsonValue& value) { return withChanged(good, key, value); };
    const QJsonValue broken[] = {
        "halHatir",          QJsonObject{},         QJsonArray{1},          with("lunch", "yes"),
        with("water", 1.5),  with("due", QJsonArray{}), with("asked", QJsonArray{3}),
        with("date", QJsonValue::Undefined), with("lastAsk", "dün"), with("due", QJsonObject{{"water", "x"}}),
    };
    // Covers a wrong outer type, a wrong element and single wrong fields, each of which must read
    // as an empty day.
    for (const QJsonValue& value : broken) {
        raw(settings()).set(Care::key, value);
        // 0 rather than 3: one bad field discards the record's other values too.
        EXPECT_EQ(care.day(at(4, 9)).water, 0);
        EXPECT_EQ(next(at(4, 9)), Topic::sleep);
        care.didAsk(Topic::sleep, at(4, 9)); // the next write replaces it
        // Exactly one entry: the broken value isn't carried along beside the new day.
        EXPECT_EQ(settings().array(Care::key)->size(), 1);
    }
    // Null stands for an absent optional.
    raw(settings()).set(Care::key, with("lunch", QJsonValue::Null));
    // The three glasses survive, so a null lunch does not count as a wrong type the way "yes" did.
    EXPECT_EQ(care.day(at(4, 9)).water, 3);
}
