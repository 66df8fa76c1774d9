#pragma once

// The composed program as the widget tests start it: the real composition
// root in a private home, with scripted alerts, an opener that records, the
// desktop's fakes, timers and a clock the test moves, a fixed random, and
// neither a tray icon nor global keys unless asked. Only the app's tests
// include this: it needs the whole program.

#include "app/AppDelegate.h"
#include "base/Features.h"
#include "belly/Store.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/PlaceBubble.h"
#include "frame/Timers.h"
#include "frame/Updater.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"

#include "support/FakeDesktop.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"
#include "voice/FakeSpeechEngine.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class LaunchedApp : public ::testing::Test {
protected:
    // Set before the delegate is built.
    struct Options {
        bool ai = Features::ai;
        bool hotKeys = false;
        bool tray = false;
        // The real timers, for what runs on real time (a drag on the display).
        bool realTimers = false;
        // The session's desktop layers instead of the fakes (the real pointer).
        bool sessionDesktop = false;
    };

    void TearDown() override { close(); }

    // Builds the delegate: its modules declare, link and add their launch steps.
    AppDelegate& build()
    {
        close();
        AppDelegate::Parts parts;
        parts.store = std::make_shared<Store>(notes, cloud, desk);
        parts.prompter = prompter;
        parts.opener = opener;
        if (!options.realTimers)
            parts.timers = timers;
        if (!options.sessionDesktop)
            parts.desktop = fakes.desktop();
        parts.random = [] { return 0.0; }; // always speaks, always the first line
        parts.clock = [this] { return clock(); };
        parts.hotKeys = options.hotKeys;
        parts.tray = options.tray;
        parts.ai = options.ai;
        parts.updater = updater;
        // The monster speaks into a recorder: no test reaches the session's
        // speech service unless it asks for it.
        parts.speech = std::make_shared<FakeSpeechEngine>();
        adjust(parts);
        delegate = std::make_unique<AppDelegate>(parts);
        return *delegate;
    }
    // What the program runs once its event loop is up; builds first when needed.
    AppDelegate& launch()
    {
        if (!delegate)
            build();
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }
    // The next start of the program, on the same home and timers.
    AppDelegate& relaunch()
    {
        build();
        return launch();
    }
    // The belly's file work done before the program goes.
    void close()
    {
        if (delegate)
            delegate->store().settle();
        delegate.reset();
    }

    // The last word on the parts, for what one test file needs otherwise.
    virtual void adjust(AppDelegate::Parts&) {}

    // An English-speaking user past the first run: terms accepted, welcome done.
    static void pastFirstRun()
    {
        Defaults& s = Defaults::standard();
        raw(s).set("dil", "en");
        raw(s).set("kurulumTamam", true);
        raw(s).set("sartlarKabul", "2026-10");
    }
    // Waits for the converter's place card, letting the belly's work run.
    bool placeCardShown()
    {
        PlaceBubble& card = delegate->converter().placeBubble();
        return widgettest::until(
            [&] {
                delegate->store().settle(0);
                return card.isShown();
            },
            60000);
    }

    // The program's clock stands at `t`.
    void at(const QDateTime& t)
    {
        clock = [t] { return t; };
    }
    // A click on the speech bubble, as the user's.
    static void click(Bubble& bubble)
    {
        QWidget* box = bubble.window();
        ASSERT_NE(box, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    }
    // A belly on the same places, as the program's next start reads it.
    std::unique_ptr<Store> reopenedStore() const { return std::make_unique<Store>(notes, cloud, desk); }

    TestHome home;
    // The belly's notes, its cloud folder and the desktop it tidies.
    QString notes = home.home() + "/.local/share/Munchery";
    QString cloud = home.documents() + "/Zumbakın Karnı";
    QString desk = home.desktop();
    Options options;
    FakeDesktop fakes;
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    // Unset: the build's release check.
    std::shared_ptr<Updater> updater;
    std::function<QDateTime()> clock = [t = QDateTime::currentDateTime()] { return t; };
    std::unique_ptr<AppDelegate> delegate;
};

// A fixture's cases with the AI switch off and on:
//   using DeskEitherWay = WithAISwitch<Desk>;
//   TEST_P(DeskEitherWay, …) { … GetParam() … }
//   INSTANTIATE_TEST_SUITE_P(AI, DeskEitherWay, ::testing::Bool(), aiSwitchName);
template <typename Fixture>
class WithAISwitch : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        this->options.ai = this->GetParam();
        Fixture::SetUp();
    }
    bool ai() const { return this->GetParam(); }
};

inline std::string aiSwitchName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "ai" : "plain";
}
