// A new user's first start on the virtual display: the terms, the welcome
// window and the guided tour with the real pointer and a real Escape key
// (xdotool), against a private home and a belly of its own.
#include "support/WidgetTestMain.h"

#include "base/UsageStats.h"
#include "belly/Store.h"
#include "daily/Care.h"
#include "daily/views/DailyModule.h"
#include "frame/views/HubPopover.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "onboarding/views/CursorGlide.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/OnboardingModule.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/Defaults.h"
#include "platform/PointerControl.h"
#include "platform/X11Connection.h"

#include "support/LaunchedApp.h"
#include "support/SettingsTestDoor.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>

#include <cstdlib>
#include <utility>

using namespace widgettest;

namespace {

// Whether another client could take Escape on the root window now.
bool escapeFreeForOthers()
{
    X11Connection other;
    if (!other.valid())
        return false;
    xcb_connection_t* c = other.get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    if (!map)
        return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t escape = 0;
    for (int i = 0; i <= setup->max_keycode - setup->min_keycode && !escape; ++i)
        if (syms[i * map->keysyms_per_keycode] == 0xff1b)
            escape = xcb_keycode_t(setup->min_keycode + i);
    std::free(map);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, other.root(), 0, escape, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool free = error == nullptr;
    std::free(error);
    xcb_ungrab_key(c, escape, other.root(), 0);
    xcb_flush(c);
    return free;
}

// The terms alert is modal: while it waits for an answer the program's
// timers go on running.
class SlowPrompter : public FakePrompter {
public:
    int alert(const Alert& a) override
    {
        if (auto up = std::exchange(whileUp, {}))
            up();
        return FakePrompter::alert(a);
    }
    std::function<void()> whileUp;
};

int counted(const QString& key)
{
    int total = 0;
    // Read afresh from the settings, where every count lands at once.
    for (const auto& day : UsageStats(Defaults::standard()).days())
        total += day.value(key);
    return total;
}

class FirstRun : public LaunchedApp {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set("dil", "en");
        raw(Defaults::standard()).set("ses", false);
        launchNew();
    }
    // The tour moves the real pointer.
    void adjust(AppDelegate::Parts& parts) override { parts.desktop.pointerControl = std::make_shared<X11PointerControl>(); }
    // A start of the program with its own clock from zero.
    void launchNew()
    {
        close();
        timers = std::make_shared<ManualTimers>();
        launch();
        GuidedTour& tour = delegate->onboarding().tour();
        tour.glide().clock = [t = timers.get()] { return t->now(); };
        tour.hooks.applySavedSkin = [this] { ++savedLooks; };
        tour.hooks.setTyped = [this](const QString& text) { typed << text; };
    }
    // Lets `ms` of the program's time pass, serving the event loop between.
    void play(int ms)
    {
        for (int done = 0; done < ms; done += 50) {
            timers->advance(std::min(50, ms - done));
            QCoreApplication::processEvents();
        }
    }
    GuidedTour& tour() { return delegate->onboarding().tour(); }
    // Plays on until the tour shows `step`.
    void reach(int step)
    {
        for (int i = 0; i < 1200 && tour().run().step != step; ++i)
            play(50);
        ASSERT_EQ(tour().run().step, step);
        delegate->store().settle();
        QCoreApplication::processEvents();
    }
    QString sample() const { return home.desktop() + "/Monster sample file.txt"; }
    // Lets `ms` pass with the terms question up, noting every word and card.
    void whileTermsUp(int ms)
    {
        slow->whileUp = [this, ms] {
            for (int done = 0; done < ms; done += 500) {
                timers->advance(500);
                QCoreApplication::processEvents();
                if (delegate->bubble().shown())
                    saidOverTerms << delegate->bubble().text();
                if (delegate->frame().busy().is(Busy::card))
                    saidOverTerms << "a card";
            }
        };
    }
    std::shared_ptr<SlowPrompter> slow = [this] {
        auto p = std::make_shared<SlowPrompter>();
        prompter = p;
        return p;
    }();
    QStringList saidOverTerms;

    int savedLooks = 0;
    QStringList typed;
};

TEST_F(FirstRun, ConsentThenWelcomeThenTheWholeTourAndASecondStartShowsNone)
{
    play(799);
    EXPECT_TRUE(prompter->alerts.isEmpty());
    EXPECT_EQ(delegate->onboarding().welcomeWindow(), nullptr);
    play(1);
    ASSERT_EQ(prompter->alerts.size(), 1);
    EXPECT_EQ(prompter->alerts[0].buttons.first(), "I accept");
    EXPECT_EQ(Defaults::standard().string("sartlarKabul"), QString("2026-10"));
    ASSERT_NE(delegate->onboarding().welcomeWindow(), nullptr);
    EXPECT_TRUE(delegate->onboarding().welcomeWindow()->isVisible());

    delegate->onboarding().welcomeView()->findChild<QAbstractButton*>("start")->click();
    play(600);
    ASSERT_TRUE(delegate->tutorialActive());

    // The sample is eaten at step 1 and spat back at step 3.
    reach(2);
    EXPECT_FALSE(QFile::exists(sample()));
    EXPECT_EQ(delegate->store().files().size(), 1);
    reach(6);
    EXPECT_TRUE(QFile::exists(sample()));
    EXPECT_TRUE(delegate->store().files().isEmpty());
    reach(8);
    const int finished = counted("tur.bitti");
    EXPECT_GE(finished, 1);
    play(5000);
    EXPECT_FALSE(delegate->tutorialActive());
    EXPECT_EQ(tour().run().step, 9);
    EXPECT_GE(savedLooks, 2); // at the last bubble and at the end
    // Unchanged, it goes to the Trash 1.5 s after the end.
    play(1500);
    EXPECT_FALSE(QFile::exists(sample()));
    EXPECT_EQ(QDir(home.home() + "/.local/share/Trash/files").entryList(QDir::Files).size(), 1);

    // Replayed from the Tools menu.
    QAction* replay = nullptr;
    for (QAction* a : delegate->menu()->findChildren<QAction*>())
        if (a->objectName() == "replayTour")
            replay = a;
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->text(), "Replay the tour");
    EXPECT_TRUE(replay->isEnabled());
    replay->trigger();
    EXPECT_TRUE(delegate->tutorialActive());
    EXPECT_EQ(tour().run().step, 0);

    const int asked = prompter->alerts.size();
    launchNew();
    play(3000);
    EXPECT_EQ(prompter->alerts.size(), asked);
    EXPECT_EQ(delegate->onboarding().welcomeWindow(), nullptr);
    EXPECT_FALSE(delegate->tutorialActive());
}

TEST_F(FirstRun, EscapeEndsTheTourAtAnyStepAndPutsEverythingBack)
{
    play(1000); // terms accepted, welcome shown
    delegate->onboarding().welcomeWindow()->close();
    ASSERT_TRUE(escapeFreeForOthers());
    for (const int step : {0, 1, 2, 3, 6, 7, 8}) {
        SCOPED_TRACE(step);
        delegate->run("startTutorial");
        EXPECT_FALSE(escapeFreeForOthers());
        reach(step);
        if (step == 1)
            play(500); // before the sample is eaten
        const int skipped = counted("tur.gecildi");
        const int looks = savedLooks;
        typed.clear();
        ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
        ASSERT_TRUE(until([&] { return !delegate->tutorialActive(); }));
        const QPoint pointer = QCursor::pos();
        play(2000);
        EXPECT_EQ(QCursor::pos(), pointer); // the pointer stays where it was
        EXPECT_EQ(tour().run().step, 99);
        EXPECT_EQ(counted("tur.gecildi"), skipped + 1);
        EXPECT_EQ(savedLooks, looks + 1);
        EXPECT_EQ(typed, QStringList({QString()}));
        EXPECT_FALSE(delegate->popover()->isVisible());
        EXPECT_FALSE(delegate->menu()->isVisible());
        EXPECT_TRUE(escapeFreeForOthers());
        // The spit runs on the belly's queue and the Trash follows 1.5 s after
        // it: under load both can end after the play above.
        // While the sample is still in the belly it is not at its place either,
        // so wait for both: out of the belly and gone from the desk.
        for (int i = 0; i < 120 && (QFile::exists(sample()) || !delegate->store().files().isEmpty()); ++i) {
            delegate->store().settle();
            play(500);
        }
        QCoreApplication::processEvents();
        // The sample left the belly, eaten or not, and went to the Trash.
        EXPECT_FALSE(QFile::exists(sample()));
        EXPECT_TRUE(delegate->store().files().isEmpty());
    }
    EXPECT_EQ(QDir(home.home() + "/.local/share/Trash/files").entryList(QDir::Files).size(), 6); // each round but the first wrote one
    // With no tour running, Escape is nobody's business of the tour.
    EXPECT_FALSE(tour().escape());
}

TEST_F(FirstRun, TheUsersOwnFileOfTheSamplesNameIsNeverTouched)
{
    QFile own(sample());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    play(1000);
    delegate->onboarding().welcomeWindow()->close();
    delegate->run("startTutorial");
    reach(6);
    play(60000);
    EXPECT_FALSE(delegate->tutorialActive());
    QFile check(sample());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "mine");
    EXPECT_FALSE(QFile::exists(home.desktop() + "/Monster sample file 2.txt"));
    EXPECT_TRUE(delegate->store().files().isEmpty());

    // A sample edited during the tour is the user's now: it stays.
    delegate->run("startTutorial");
    reach(6);
    QFile edited(home.desktop() + "/Monster sample file 2.txt");
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write(" and my words");
    edited.close();
    play(40000);
    EXPECT_FALSE(delegate->tutorialActive());
    EXPECT_TRUE(QFile::exists(home.desktop() + "/Monster sample file 2.txt"));
}

// At night, the question up for a minute and then "Quit": no word, greeting
// or check-in over it; the next start asks again and, accepted, goes on
// with the hello, the welcome and the tour; the late check-in comes once.
TEST_F(FirstRun, NothingComesOverTheTermsAndQuittingThereStartsTheFirstRunOver)
{
    at(QDateTime(QDate(2026, 12, 18), QTime(0, 30)));
    launchNew();
    bool quitAsked = false;
    delegate->onboarding().quit = [&] { return quitAsked = true; };
    prompter->answers = {2};
    whileTermsUp(70000);
    play(1000);
    ASSERT_EQ(prompter->alerts.size(), 1);
    EXPECT_TRUE(quitAsked);
    EXPECT_EQ(saidOverTerms, QStringList());
    EXPECT_FALSE(Defaults::standard().isStored("sartlarKabul"));
    EXPECT_EQ(delegate->onboarding().welcomeWindow(), nullptr);
    play(70000); // still unanswered: the monster keeps quiet
    EXPECT_FALSE(delegate->bubble().shown());
    EXPECT_FALSE(delegate->frame().busy().is(Busy::card));
    EXPECT_EQ(delegate->daily().care().day(clock()).asks, 0);

    // The next start, a minute later: the question again, then the rest.
    at(QDateTime(QDate(2026, 12, 18), QTime(0, 33)));
    launchNew();
    prompter->answers = {0};
    whileTermsUp(30000);
    play(1000);
    ASSERT_EQ(prompter->alerts.size(), 2);
    EXPECT_EQ(saidOverTerms, QStringList());
    ASSERT_NE(delegate->onboarding().welcomeWindow(), nullptr);
    bool hello = false;
    for (int i = 0; i < 200 && !hello; ++i) {
        play(250);
        hello = delegate->bubble().shown() && delegate->bubble().text().startsWith("Hi! I'm Nomlet.");
    }
    EXPECT_TRUE(hello);
    delegate->onboarding().welcomeView()->findChild<QAbstractButton*>("start")->click();
    play(600);
    EXPECT_TRUE(delegate->tutorialActive());
    EXPECT_TRUE(Defaults::standard().boolean("kurulumTamam", false));
    play(60000);
    EXPECT_FALSE(delegate->tutorialActive());
    play(60000);
    EXPECT_EQ(delegate->daily().care().day(clock()).asked, QStringList{"lateNight"}) << "the late check-in, after the tour";

    // A start later that night: neither the welcome nor the late check-in again.
    at(QDateTime(QDate(2026, 12, 18), QTime(2, 30)));
    launchNew();
    play(180000);
    EXPECT_EQ(prompter->alerts.size(), 2);
    EXPECT_EQ(delegate->onboarding().welcomeWindow(), nullptr);
    EXPECT_FALSE(delegate->tutorialActive());
    EXPECT_FALSE(delegate->frame().busy().is(Busy::card));
    EXPECT_EQ(delegate->daily().care().day(clock()).asks, 1);
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
