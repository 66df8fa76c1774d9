// Every way in to a named action (the menu's rows, its shortcuts, the global
// keys, the settings page's buttons, spoken commands) reaches a handler a
// module registered, with the AI switch off and on; an action or a busy state
// nobody registered is refused loudly, never a silent no-op.

#include "support/CriticalLines.h"
#include "support/WidgetTestMain.h"

#include "app/AppDelegate.h"
#include "frame/Busy.h"
#include "frame/views/FrameParts.h"
#include "frame/views/StatusMenu.h"
#include "voice/VoiceCommands.h"
#include "voice/VoiceDispatch.h"

#include "support/FakePrompter.h"
#include "support/LaunchedApp.h"

#include <QAction>
#include <QMenu>
#include <QSet>

using namespace widgettest;

namespace {

class ActionWalk : public LaunchedApp {
protected:
    void SetUp() override
    {
        pastFirstRun();
        launch();
    }
    // One way in (`how`) to `action`: noted when no module handles the action.
    void need(const QString& how, const QString& action)
    {
        ++walked;
        if (!delegate->frame().handles(action))
            missing << how + " → " + action;
    }

    QStringList missing;
    int walked = 0;
};

using ActionWalkEitherWay = WithAISwitch<ActionWalk>;

} // namespace

TEST_P(ActionWalkEitherWay, EveryWayInReachesARegisteredHandler)
{
    CriticalLines critical;
    delegate->frame().buildMenu();
    QSet<QString> menuNames;
    for (const QAction* item : delegate->menu()->findChildren<QAction*>())
        if (StatusMenu::bound(item)) {
            need("menu", item->objectName());
            menuNames << item->objectName();
        }
    // The walk found the menu's rows, not a menu that is not there.
    for (const char* name : {"toggleBelly", "openSettings", "quit", "spitLast", "toggleFocus", "togglePresent"})
        EXPECT_TRUE(menuNames.contains(name)) << name;
    EXPECT_EQ(menuNames.contains("toggleTalkPanel"), ai());

    for (const StatusMenu::Shortcut& shortcut : StatusMenu::shortcuts())
        need("shortcut", shortcut.action);

    QStringList keys;
    for (const FrameParts::GlobalKey& key : delegate->frame().globalKeys()) {
        need(key.name, key.press);
        if (!key.release.isEmpty())
            need(key.name, key.release);
        keys << key.name;
    }
    EXPECT_EQ(keys.size(), ai() ? 3 : 2) << keys.join(", ").toStdString();

    int buttons = 0;
    for (const SettingsRow& row : delegate->frame().settingsRows())
        if (!row.action.isEmpty()) {
            need("settings button", row.action);
            ++buttons;
        }
    EXPECT_GE(buttons, 4);

    // Spoken commands, each as the grammar hears it, with the monster in
    // sight and hidden (opening the belly then brings it back first).
    struct Spoken {
        QString sentence;
        VoiceCommand::Kind kind;
    };
    using K = VoiceCommand::Kind;
    const QList<Spoken> spoken = {
        {"masaüstünü topla", K::tidy},        {"hepsini tükür", K::spitAll},
        {"tükür", K::spitLast},                {"karnını aç", K::openBelly},
        {"presentation mode", K::present},     {"tidy my downloads", K::sweepDownloads},
        {"düzeni kaydet", K::saveLayout},      {"duzenime don", K::restoreLayout},
        {"focus", K::focus},                   {"haftalık karnemi göster", K::weeklyCard},
    };
    // Commands that run no named action: conversions and the monster's own replies.
    QSet<K> covered = {K::convert, K::merge, K::shrink, K::copyText, K::cutout, K::help, K::stopTalking};
    for (bool hidden : {false, true}) {
        QStringList ran;
        VoiceDispatch::Hands hands;
        hands.run = [&](const QString& action) { ran << action; };
        hands.invisible = [hidden] { return hidden; };
        VoiceDispatch voice(hands);
        for (const Spoken& s : spoken) {
            const std::optional<VoiceCommand> heard = VoiceCommands::parse(s.sentence);
            ASSERT_TRUE(heard && heard->kind() == s.kind) << s.sentence.toStdString();
            ran.clear();
            voice.dispatch(s.sentence);
            ASSERT_EQ(ran.size(), 1) << s.sentence.toStdString();
            need("spoken \"" + s.sentence + "\"", ran.first());
            covered << s.kind;
        }
    }
    for (int k = 0; k <= int(K::weeklyCard); ++k)
        EXPECT_TRUE(covered.contains(K(k))) << "no sentence walks the spoken command " << k;

    EXPECT_GT(walked, 30);
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
    // Nothing on the way was refused.
    EXPECT_TRUE(critical.lines().isEmpty()) << critical.lines().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(AI, ActionWalkEitherWay, ::testing::Bool(), aiSwitchName);

// A name no module registered, and a busy state that is none of the frame's,
// are refused and said in the log; the real ones keep working.
TEST_F(ActionWalk, UnknownNamesAreRefusedLoudly)
{
    FrameParts& frame = delegate->frame();
    CriticalLines critical;

    frame.run("remindDownloadSweep"); // one letter short of the desk's action
    ASSERT_EQ(critical.lines().size(), 1);
    EXPECT_TRUE(critical.lines().first().contains("\"remindDownloadSweep\"")) << critical.lines().first().toStdString();
    EXPECT_TRUE(prompter->alerts.isEmpty());

    bool held = true;
    frame.busy().add(BusyState{"fokus"}, [&] { return held; });
    EXPECT_FALSE(frame.busy().is(BusyState{"fokus"}));
    EXPECT_FALSE(frame.busy().active().contains("fokus"));
    EXPECT_EQ(critical.lines().size(), 3); // refused when added and when asked
    EXPECT_FALSE(Busy::known("fokus"));

    // Every real state is known, registered by its owner in the whole program.
    for (const BusyState& state : Busy::states)
        EXPECT_TRUE(Busy::known(state.name)) << state.name;
    frame.busy().add(Busy::focus, [&] { return held; });
    EXPECT_TRUE(frame.busy().is(Busy::focus));
    EXPECT_TRUE(frame.busy().active().contains("focus"));
    EXPECT_EQ(critical.lines().size(), 3);
}

NOMLET_WIDGET_TEST_MAIN
