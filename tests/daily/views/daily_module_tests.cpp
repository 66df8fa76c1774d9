// Daily life in the running program, on an injected clock and timers:
// level-ups, the daily greeting, care questions, scheduled jobs, the
// routine ticks and the first run's login item.

#include "support/WidgetTestMain.h"
#include "base/Features.h"

#include "desk/AutoRules.h"
#include "desk/DeskKeys.h"
#include "desk/ScheduledCleanup.h"
#include "belly/BellyActions.h"
#include "belly/Store.h"
#include "belly/views/BellyModule.h"
#include "convert/views/Hand.h"
#include "daily/Care.h"
#include "daily/Companion.h"
#include "daily/DailyAI.h"
#include "daily/DailyKeys.h"
#include "daily/Jobs.h"
#include "daily/Routine.h"
#include "daily/views/DailyModule.h"
#include "daily/views/WeekReportView.h"
#include "frame/LoginItem.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "frame/views/StatusMenu.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "ui/SymbolButton.h"

#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSet>

using namespace widgettest;

namespace {

struct Card {
    QString text;
    QStringList choices;
    std::function<void(std::optional<int>)> answer;
};

} // namespace

class Daily : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(settings()).set("dil", "en");
        store = std::make_shared<Store>(home.root() + "/notes", home.root() + "/cloud", home.desktop());
        sounds.onPlay = [this](const QString& file) { played << file; };
        monster = std::make_unique<MonsterView>();
        monster->show();
        start();
    }
    void TearDown() override
    {
        store->settle();
        daily.reset();
    }

    // A (re)start of daily life, as a launch makes it: a frame of its own,
    // the belly below it and the card and busy states the others declare.
    void start()
    {
        daily.reset();
        belly.reset();
        parts = std::make_unique<FrameParts>(
            FrameParts::Given{prompter, {}, timers, fake.desktop(), [] { return 0.0; }, [this] { return now; },
                              &Defaults::standard(), Features::ai},
            sounds,
            bubble);
        parts->setMonster(monster.get());
        parts->setAskCard([this](const QString& text, const QStringList& choices,
                                 FrameParts::Answer answer) { cards.append({text, choices, answer}); },
                          [this] { return card; }, [this](bool animated) { hidden.append(animated); });
        for (const BusyState state : {Busy::tour, Busy::card, Busy::convert, Busy::chat, Busy::terms})
            parts->busy().add(state, [this, name = state.name] { return busy.contains(name); });
        parts->services().publish<Privacy>(shield);
        belly = std::make_unique<BellyModule>(*parts, store, hand);
        daily = std::make_unique<DailyModule>(*parts, *belly);
        daily->installedProgram = [] { return std::nullopt; };
        belly->declare();
        daily->declare();
        daily->link();
        parts->startObserving();
    }
    // The menu as the frame would show it now.
    QAction* menuItem(const QString& name)
    {
        menuShown.reset(StatusMenu::build(parts->menuRows(), {}));
        for (QAction* action : menuShown->findChildren<QAction*>())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }
    static Defaults& settings() { return Defaults::standard(); }
    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
    }
    // The bubble's text, hidden first so that the next one is seen fresh.
    QString said()
    {
        const QString text = bubble.shown() ? bubble.text() : QString();
        bubble.hide();
        return text;
    }
    int purrs() const { return int(played.filter("giggle").size()); }
    QString file(const QString& name)
    {
        QFile f(home.desktop() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    }

    TestHome home;
    QDateTime now = at(4, 9); // a Monday
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeDesktop fake;
    Sounds sounds{Defaults::standard()};
    QStringList played;
    Bubble bubble;
    Hand hand;
    std::shared_ptr<Store> store;
    std::unique_ptr<FrameParts> parts;
    std::unique_ptr<MonsterView> monster;
    Privacy shield{&Defaults::standard()};
    std::unique_ptr<BellyModule> belly;
    std::unique_ptr<DailyModule> daily;
    QList<Card> cards;
    QList<bool> hidden;
    bool card = false;
    QSet<QString> busy; // the busy states that hold now
    std::unique_ptr<QMenu> menuShown;
};

// A huge stored name is cut where the greeting reads it.
TEST_F(Daily, TheGreetingBoundsTheUsersName)
{
    raw(settings()).set("kullaniciAdi", QString(4 << 20, 'a'));
    daily->companionSetup();
    timers->advance(7000);
    EXPECT_EQ(said(), "Good morning, " + QString(40, 'a') + "! ☀️");
}

// Blanks and tabs around the name go; its line breaks stay, as stored.
TEST_F(Daily, TheGreetingTrimsOnlyBlanksAndTabsFromTheName)
{
    raw(settings()).set("kullaniciAdi", QString(" \tAyşe\n"));
    daily->companionSetup();
    timers->advance(7000);
    EXPECT_EQ(said(), "Good morning, Ayşe\n! ☀️");
}

TEST_F(Daily, TheCompanionGrowsKeepsItsStreakWithTheFreezeAndGreetsOncePerDay)
{
    raw(settings()).set(Companion::xpKey, 50);
    daily->companionSetup();

    // Monday, 7 s after launch: the first greeting, and the check-in's points
    // (11) take the companion to level 2.
    timers->advance(6999);
    EXPECT_FALSE(bubble.shown());
    timers->advance(1);
    EXPECT_EQ(said(), "Good morning! ☀️");
    EXPECT_EQ(daily->companion().level(), 2);
    EXPECT_EQ(purrs(), 2); // the level-up and the greeting

    // Tuesday; Wednesday missed; Thursday's wake keeps the streak with the freeze.
    now = at(5, 8);
    daily->greetIfNewDay();
    EXPECT_EQ(said(), "Good morning! ☀️ Day 2 together 🔥");
    now = at(7, 13);
    fake.wake->wake();
    timers->advance(3999);
    EXPECT_FALSE(bubble.shown());
    timers->advance(1);
    EXPECT_EQ(said(), "Hey! 👋 You missed yesterday, but I froze your streak: day 3 🧊🔥");
    EXPECT_EQ(daily->companion().streak(), 3);

    // A second call that day does nothing at all, not even the purr.
    const int before = purrs();
    daily->greetIfNewDay();
    EXPECT_FALSE(bubble.shown());
    EXPECT_EQ(purrs(), before);

    // Growing once more: the bubble says so.
    raw(settings()).set(Companion::xpKey, 195);
    daily->companion().ranJob();
    EXPECT_EQ(said(), "I grew! I'm Chubby now, level 3. 🎉");
}

TEST_F(Daily, TheGreetingOffersToTidyACrowdedDesktopAndStaysQuietWhileHidden)
{
    for (int i = 0; i < 15; ++i)
        file(QString("f%1.txt").arg(i));
    file(".dotfile");
    daily->greetIfNewDay();
    EXPECT_EQ(bubble.text(), "Good morning! ☀️ 15 files on the desktop. Tidy up?");
    pressCentre(bubble.window());
    store->settle();
    EXPECT_EQ(store->files().size(), 15);

    // Hidden: the next day's check-in still happens and the monster purrs, silently.
    now = at(5, 9);
    parts->setInvisible(true);
    const int before = purrs();
    daily->greetIfNewDay();
    EXPECT_EQ(daily->companion().streak(), 2);
    EXPECT_EQ(purrs(), before + 1);
    EXPECT_FALSE(bubble.shown());

    // A nap or the tour hold the check-in back for a later call.
    now = at(6, 9);
    parts->setInvisible(false);
    daily->napping = true;
    daily->greetIfNewDay();
    daily->napping = false;
    busy.insert("tour");
    daily->greetIfNewDay();
    EXPECT_EQ(daily->companion().streak(), 2);
    busy.remove("tour");
    daily->greetIfNewDay();
    EXPECT_EQ(daily->companion().streak(), 3);
}

TEST_F(Daily, ACareQuestionAtItsHourIsAnsweredAndSnoozed)
{
    daily->companionSetup();
    timers->advance(7000);
    said();

    now = at(4, 9, 1);
    timers->advance(53000); // the care timer's first minute
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].text, "Morning! Did you sleep well? 🌙");
    EXPECT_EQ(cards[0].choices, QStringList({"Well", "Okay", "Badly"}));
    cards[0].answer(0);
    EXPECT_EQ(said(), "Great! Plenty of energy today then. ☀️");

    // 75 minutes apart, then water; "In a bit" snoozes it for 45 minutes.
    now = at(4, 10, 16);
    daily->careTick();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[1].text, "Have you had any water today? 💧");
    cards[1].answer(1);
    EXPECT_EQ(said(), "Okay, I'll ask again in 45 minutes. Don't forget!");
    now = at(4, 11, 30);
    daily->careTick();
    EXPECT_EQ(cards.size(), 2);
    now = at(4, 11, 31);
    daily->careTick();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[2].text, "Have you had any water today? 💧");

    // Dismissed: nothing recorded, no reply, but it counted.
    cards[2].answer(std::nullopt);
    EXPECT_FALSE(bubble.shown());
    EXPECT_EQ(daily->care().day(now).asks, 3);
    EXPECT_EQ(daily->care().day(now).water, 0);
}

TEST_F(Daily, NoCareQuestionWhileTheUserIsBusyAwayOrElsewhere)
{
    now = at(4, 9);
    struct Hold {
        const char* what;
        std::function<void()> on, off;
    };
    const Hold holds[] = {
        {"idle two minutes", [&] { fake.idle->idle = 120.0; }, [&] { fake.idle->idle = 0.0; }},
        {"focus", [&] { daily->focusUntil = now.addSecs(600); }, [&] { daily->focusUntil.reset(); }},
        {"card on screen", [&] { busy.insert("card"); }, [&] { busy.remove("card"); }},
        {"ring on screen", [&] { busy.insert("convert"); }, [&] { busy.remove("convert"); }},
        {"hidden", [&] { parts->setInvisible(true); }, [&] { parts->setInvisible(false); }},
        {"switched off", [&] { raw(settings()).set(DailyKeys::careKey, false); },
         [&] { raw(settings()).set(DailyKeys::careKey, true); }},
        {"chat busy", [&] { busy.insert("chat"); }, [&] { busy.remove("chat"); }},
        {"napping", [&] { daily->napping = true; }, [&] { daily->napping = false; }},
        {"terms unanswered", [&] { busy.insert("terms"); }, [&] { busy.remove("terms"); }},
    };
    for (const Hold& hold : holds) {
        hold.on();
        daily->careTick();
        EXPECT_TRUE(cards.isEmpty()) << hold.what;
        hold.off();
    }
    daily->careTick();
    EXPECT_EQ(cards.size(), 1);

    // Switching the questions off closes the card and says so (the switch in
    // the table above did too): from the menu at once, from anywhere else (the
    // settings page) with the card's animation.
    hidden.clear();
    said();
    QAction item;
    item.setCheckable(true);
    item.setChecked(false); // Qt flipped it already
    parts->dispatch("toggleCare", &item);
    EXPECT_EQ(settings().boolean(DailyKeys::careKey), false);
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_EQ(hidden.first(), false);
    EXPECT_EQ(said(), "Okay, I'll stop asking.");
    EXPECT_FALSE(menuItem("toggleCare")->isChecked());
    item.setChecked(true);
    parts->dispatch("toggleCare", &item);
    EXPECT_EQ(said(), "I'll check in on you now and then. 💜");
    EXPECT_TRUE(menuItem("toggleCare")->isChecked());
    hidden.clear();
    raw(settings()).set(DailyKeys::careKey, false);
    EXPECT_EQ(hidden, QList<bool>{true});
    EXPECT_EQ(said(), "Okay, I'll stop asking.");
}

// The chat as daily life asks it: ready, nothing pending, nothing asked.
struct ScriptedAI : DailyAI {
    std::function<bool()> pending = [] { return false; };
    std::function<void(const QString&)> asked = [](const QString&) {};
    std::function<void(const QString&)> logged = [](const QString&) {};
    bool ready() const override { return true; }
    bool chatPending() const override { return pending(); }
    void ask(const QString& message) override { asked(message); }
    void log(const QString& line) override { logged(line); }
};

TEST_F(Daily, AScheduledJobComesDueOnceAndIsMarkedBeforeAsking)
{
    QStringList asked, logged;
    bool typing = false;
    QString lastRunWhenAsked;
    ScriptedAI ai;
    ai.pending = [&] { return typing; };
    ai.logged = [&](const QString& line) { logged << line; };
    ai.asked = [&](const QString& message) {
        asked << message;
        lastRunWhenAsked = Jobs::load(settings()).value(0).lastRun.value_or(QString());
    };
    parts->services().publish<DailyAI>(ai);
    Jobs::store(settings(), {Job{"Rapor", "Haberleri özetle", 9, 0}, Job{"Pazartesi", "P", 9, 0, 2}});

    now = at(4, 8, 59);
    daily->jobTick();
    EXPECT_TRUE(asked.isEmpty());
    now = at(4, 9, 0);
    typing = true; // text in the chat's field holds every job back
    daily->jobTick();
    EXPECT_TRUE(asked.isEmpty());
    typing = false;
    daily->jobTick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], Jobs::request(Jobs::load(settings())[0]));
    EXPECT_EQ(lastRunWhenAsked, "2024-03-04");
    EXPECT_EQ(logged, QStringList{"ZAMANLI IS basladi: Rapor"});
    EXPECT_EQ(said(), "Time for \"Rapor\". On it.");
    EXPECT_EQ(daily->companion().week().jobs, 1);

    // One job per tick: the Monday job at the next one, then nothing.
    now = at(4, 9, 1);
    daily->jobTick();
    daily->jobTick();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("Zamanlanmış iş (Pazartesi)."));
    said();

    // The bubble stays away while hidden; the job still runs.
    parts->setInvisible(true);
    now = at(5, 9, 30);
    daily->jobTick();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_FALSE(bubble.shown());
}

TEST_F(Daily, TheLifeTickSummarisesOnceRemindsOfDownloadsAndGetsHungry)
{
    // The morning summary: marked only when it was handed to the chat.
    raw(settings()).set(DailyKeys::morningKey, true);
    Routine::storeDate(settings(), BellyActions::fed, at(4, 8));
    Routine::storeDate(settings(), DeskKeys::sweepLast, at(4, 8));
    QStringList asked;
    bool chatBusy = true;
    ScriptedAI ai;
    parts->busy().add(Busy::chat, [&] { return chatBusy; });
    ai.asked = [&](const QString& message) { asked << message; };
    parts->services().publish<DailyAI>(ai);
    now = at(4, 9, 10);
    daily->lifeTick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(settings().isStored(DailyKeys::lastSummaryKey));
    chatBusy = false;
    daily->lifeTick();
    daily->lifeTick();
    EXPECT_EQ(asked, QStringList{Routine::summaryRequest()});
    EXPECT_EQ(settings().string(DailyKeys::lastSummaryKey), QString("2024-03-04"));

    // The Downloads reminder, once the offer exists.
    QList<bool> offers;
    now = at(11, 10, 0);
    Routine::storeDate(settings(), BellyActions::fed, at(11, 9));
    raw(settings()).set(DailyKeys::lastSummaryKey, "2024-03-11");
    daily->lifeTick();
    parts->addAction("remindDownloadsSweep", [&](QAction*) { offers << true; });
    daily->lifeTick();
    EXPECT_EQ(offers, QList<bool>{true});

    // Hunger: six hours after the last meal, then not for three hours.
    Routine::storeDate(settings(), DeskKeys::sweepLast, now);
    Routine::storeDate(settings(), BellyActions::fed, at(11, 4));
    daily->lifeTick();
    EXPECT_EQ(said(), "I'm hungry. Got a file for me?");
    now = now.addSecs(3 * 3600);
    daily->lifeTick();
    EXPECT_FALSE(bubble.shown());
    now = now.addSecs(600);
    daily->lifeTick();
    EXPECT_EQ(said(), "I'm hungry. Got a file for me?");
}

TEST_F(Daily, TheRulesTickTidiesOnScheduleAndMovesByTheDailyRules)
{
    // With both rules off nothing runs and no day is marked.
    now = at(4, 17);
    daily->rulesTick();
    EXPECT_FALSE(settings().isStored(DailyKeys::rulesLastKey));

    // A scheduled tidy at 18:00 waits for the focus period to end.
    raw(settings()).set(ScheduledCleanup::onKey, true);
    raw(settings()).set(ScheduledCleanup::minuteKey, 18 * 60);
    const QString notes = file("notes.txt");
    daily->focusUntil = at(4, 18, 10);
    now = at(4, 18, 0);
    daily->rulesTick();
    EXPECT_FALSE(bubble.shown());
    daily->focusUntil.reset();
    now = at(4, 18, 11);
    daily->rulesTick();
    EXPECT_EQ(bubble.text(), "It's time, tidying your desktop! Want anything back? It's in my belly.");
    timers->advance(1499);
    EXPECT_TRUE(QFile::exists(notes));
    timers->advance(1);
    store->settle();
    EXPECT_FALSE(QFile::exists(notes));
    ASSERT_EQ(store->files().size(), 1);
    said();

    // The daily screenshot rule, never on a name the privacy shield hides.
    raw(settings()).set(AutoRules::screenshotKey, true);
    const QString shot = file("Screenshot 2024-03-05.png");
    const QString secret = file("Screenshot bank statement.png");
    now = at(5, 9);
    daily->rulesTick();
    EXPECT_TRUE(settings().isStored(DailyKeys::rulesLastKey));
    ASSERT_TRUE(until([&] { return bubble.shown(); }));
    EXPECT_EQ(bubble.text(), "Put 1 file where your rules say. ✨");
    EXPECT_FALSE(QFile::exists(shot));
    EXPECT_TRUE(QFile::exists(AutoRules::screenshotFolder() + "/Screenshot 2024-03-05.png"));
    EXPECT_TRUE(QFile::exists(secret));
    // Once a day, and never during a nap.
    said();
    file("Screenshot 2.png");
    daily->rulesTick();
    now = at(6, 9);
    daily->napping = true;
    daily->rulesTick();
    spin(200);
    EXPECT_TRUE(QFile::exists(home.desktop() + "/Screenshot 2.png"));
}

TEST_F(Daily, AFocusPeriodDimsTheMonsterAndPaysOnlyWhenItRunsOut)
{
    const auto opacity = [&] { return monster->windowOpacity(); };
    const auto focusRunning = [&] { return menuItem("toggleFocus")->text() == "End focus"; };
    raw(settings()).set(Companion::xpKey, 0);

    // Ended early: the card closes at once, the dimming comes 4.5 s in, and
    // the second toggle gives neither points nor a card.
    daily->toggleFocus();
    EXPECT_EQ(daily->focusUntil, now.addSecs(1500));
    EXPECT_EQ(hidden, QList<bool>{false});
    EXPECT_EQ(said(), "25 minutes of focus! I'll nap and stay quiet. 😴");
    EXPECT_TRUE(focusRunning());
    timers->advance(4499);
    spin(50);
    EXPECT_NEAR(opacity(), 1.0, 0.01);
    timers->advance(1);
    ASSERT_TRUE(until([&] { return std::abs(opacity() - FrameParts::kFocusOpacity) < 0.01; }));
    daily->toggleFocus();
    EXPECT_FALSE(daily->focusUntil);
    EXPECT_FALSE(focusRunning());
    ASSERT_TRUE(until([&] { return std::abs(opacity() - 1.0) < 0.01; }));
    timers->advance(1500 * 1000);
    EXPECT_EQ(daily->companion().xp(), 0);
    EXPECT_TRUE(cards.isEmpty());

    // Stopped within the first 4.5 s: never dimmed.
    daily->toggleFocus();
    timers->advance(2000);
    daily->toggleFocus();
    timers->advance(3000);
    spin(300);
    EXPECT_NEAR(opacity(), 1.0, 0.01);

    // Run out: the purr and 10 points before the card, kept when it is dismissed.
    daily->toggleFocus();
    const int purred = purrs();
    timers->advance(1500 * 1000);
    EXPECT_FALSE(daily->focusUntil);
    EXPECT_EQ(daily->companion().xp(), DailyModule::kFocusPoints);
    EXPECT_EQ(purrs(), purred + 1);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].text, "25 minutes done, great job! Take a 5 minute break? 🙆");
    EXPECT_EQ(cards[0].choices, QStringList({"Break", "Another round"}));
    cards[0].answer(std::nullopt);
    EXPECT_EQ(daily->companion().xp(), DailyModule::kFocusPoints);
    ASSERT_TRUE(until([&] { return std::abs(opacity() - 1.0) < 0.01; }));

    // "Another round" starts the next period; "Break" counts a break.
    daily->toggleFocus();
    timers->advance(1500 * 1000);
    ASSERT_EQ(cards.size(), 2);
    cards[1].answer(1);
    EXPECT_EQ(daily->focusUntil, now.addSecs(1500));
    timers->advance(1500 * 1000);
    ASSERT_EQ(cards.size(), 3);
    said();
    daily->care().setActiveMinutes(80);
    cards[2].answer(0);
    EXPECT_EQ(daily->care().day(now).rests, 1);
    EXPECT_EQ(daily->care().activeMinutes(), 0);
    EXPECT_EQ(said(), "Stand up, stretch, drink some water. 💧");
    EXPECT_EQ(daily->companion().xp(), 3 * DailyModule::kFocusPoints);

    // A hidden monster comes back dimmed while a period runs.
    daily->toggleFocus();
    parts->setInvisible(true);
    parts->becomeVisible(false);
    ASSERT_TRUE(until([&] { return std::abs(opacity() - FrameParts::kFocusOpacity) < 0.01; }));
    daily->toggleFocus();
}

TEST_F(Daily, ANapTakesTheMonsterOffTheScreenForAnHourOrUntilWoken)
{
    const auto napping = [&] { return menuItem("nap")->text() == "Wake up"; };
    parts->say("Hello", 10);
    daily->nap();
    EXPECT_FALSE(monster->isVisible());
    EXPECT_FALSE(parts->invisible()); // off the screen, not hidden as for a video
    EXPECT_FALSE(bubble.shown());
    EXPECT_TRUE(napping());
    // The greeting waits for the monster to wake.
    daily->greetIfNewDay();
    EXPECT_EQ(daily->companion().daysTogether(), 0);

    timers->advance(3600 * 1000 - 1);
    EXPECT_FALSE(monster->isVisible());
    timers->advance(1);
    EXPECT_TRUE(monster->isVisible());
    EXPECT_FALSE(napping());
    EXPECT_EQ(said(), "I'm up! What did I miss? 😃");
    EXPECT_EQ(parts->reactions().last(), FrameParts::Reaction::Happy);

    // Woken by hand: at once, and the hour's timer then does nothing.
    daily->nap();
    timers->advance(60 * 1000);
    daily->nap();
    EXPECT_TRUE(monster->isVisible());
    EXPECT_FALSE(napping());
    EXPECT_EQ(said(), "I'm up! What did I miss? 😃");
    timers->advance(3600 * 1000);
    EXPECT_FALSE(bubble.shown());
    EXPECT_TRUE(monster->isVisible());
}

TEST_F(Daily, TheReportReminderOpensLastWeeksCardInOneReusedWindow)
{
    Companion::Week last = Companion::Week::empty("2024-02-26");
    last.chats = 4;
    daily->companion().setLastWeek(last);
    daily->companion().setReportPending(true);
    daily->greetIfNewDay();
    said();
    timers->advance(14000);
    EXPECT_EQ(bubble.text(), "Last week's report is ready! Want to see it? 📊");
    pressCentre(bubble.window());
    WeekReportView* window = daily->reportWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->report().week, last);
    EXPECT_FALSE(window->report().isCurrent);
    EXPECT_FALSE(daily->companion().reportPending());

    // The menu's item shows last week's card too; the running week's card
    // opens in the same window with nothing saved.
    window->saveButton()->click();
    ASSERT_TRUE(window->saved());
    window->close();
    parts->dispatch("openWeeklyReport", nullptr);
    EXPECT_EQ(daily->reportWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->report().week, last);
    EXPECT_FALSE(window->saved());
    daily->openWeeklyCard();
    EXPECT_TRUE(window->report().isCurrent);
    EXPECT_EQ(window->report().week.start, "2024-03-04");
}

TEST_F(Daily, AnInstalledBuildStartsAtLogInOnceAndSaysSoOnce)
{
    // Run from elsewhere: nothing is tried.
    daily->companionSetup();
    EXPECT_FALSE(settings().isStored(DailyKeys::loginSetKey));

    start();
    daily->installedProgram = [] { return std::optional<QString>("/opt/nomlet/nomlet"); };
    daily->companionSetup();
    EXPECT_EQ(settings().boolean(DailyKeys::loginSetKey), true);
    EXPECT_TRUE(LoginItem::enabled());
    EXPECT_TRUE(daily->loginJustEnabled());
    timers->advance(7000);
    EXPECT_TRUE(said().endsWith("I'll wake up with your computer; you can turn that off in the menu."));
    EXPECT_FALSE(daily->loginJustEnabled());

    // The next launch leaves it alone, even when the user switched it off.
    ASSERT_TRUE(LoginItem::setEnabled(false, "/opt/nomlet/nomlet").ok());
    start();
    daily->installedProgram = [] { return std::optional<QString>("/opt/nomlet/nomlet"); };
    daily->companionSetup();
    EXPECT_FALSE(LoginItem::enabled());
    EXPECT_FALSE(daily->loginJustEnabled());
}

NOMLET_WIDGET_TEST_MAIN
