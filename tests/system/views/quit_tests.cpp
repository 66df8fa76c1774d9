// Quitting apps through the system module: the question first, then a close
// request to the app's own windows on a private X server with a real window
// manager. Nothing is ever forced: an app that refuses keeps running.

#include "support/WidgetTestMain.h"
#include "base/Features.h"

#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"
#include "base/Lang.h"
#include "system/ProcFs.h"
#include "system/SystemWatch.h"
#include "system/views/SystemModule.h"

#include "support/FakeDesktop.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/ManagedDisplayTest.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"


namespace {

const QString kProbe = QStringLiteral(NOMLET_HELPER_DIR "/quit_probe");

class Quitting : public ManagedDisplayTest {
protected:
    void SetUp() override
    {
        ManagedDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        Desktop desktop = fakes.desktop();
        desktop.windows = windows;
        parts = std::make_unique<FrameParts>(
            FrameParts::Given{prompter, std::make_shared<FakeOpener>(), timers, desktop, [] { return 0.0; }, {},
                              &Defaults::standard(), Features::ai},
            sounds,
            bubble);
        module = std::make_unique<SystemModule>(*parts, watch);
    }

    // A probe app with its window up, as the app list would name it.
    RunningApp start(const QString& title, bool stay = false)
    {
        QProcess* p = display.start(kProbe, stay ? QStringList{title, "--stay"} : QStringList{title});
        probes << p;
        EXPECT_TRUE(p->waitForReadyRead(15000));
        EXPECT_EQ(p->readLine().trimmed(), "shown");
        const int pid = int(p->processId());
        EXPECT_TRUE(waitFor([&] {
            for (const auto& w : windows->windows())
                if (w.pid == pid)
                    return true;
            return false;
        }));
        const auto process = ProcFs().process(pid);
        return RunningApp{pid, title, QString(), process ? process->startTime : 0};
    }

    TestHome home;
    std::shared_ptr<X11WindowList> windows = std::make_shared<X11WindowList>(display.name());
    FakeDesktop fakes;
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    Sounds sounds{Defaults::standard()};
    Bubble bubble;
    SystemWatch watch;
    std::unique_ptr<FrameParts> parts;
    std::unique_ptr<SystemModule> module;
    QList<QProcess*> probes;
};

} // namespace

// Quit: the app is asked as its close button would, closes its window and
// ends by itself; the memory relief is told 6 s later.
TEST_F(Quitting, QuitClosesTheAppPolitely)
{
    const RunningApp app = start("Editor");
    prompter->answers = {1};
    EXPECT_TRUE(module->confirmQuit(app, "Editor"));
    ASSERT_EQ(prompter->alerts.size(), 1);
    EXPECT_EQ(prompter->alerts[0].message, "Quit Editor?");
    EXPECT_EQ(prompter->alerts[0].informative,
              "It quits normally and will ask you about unsaved work. I never force-quit.");
    EXPECT_EQ(prompter->alerts[0].buttons, QStringList({"Cancel", "Quit"}));
    QProcess* probe = probes.last();
    ASSERT_TRUE(probe->waitForFinished(15000));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 0);
    EXPECT_EQ(probe->readAllStandardOutput(), "asked\nclosed\n");

    EXPECT_EQ(timers->pending(), QStringList{"quitRelief"});
    timers->advance(SystemModule::kReliefDelayMs);
    EXPECT_EQ(parts->reactions().last(), FrameParts::Reaction::Happy);
}

// Cancel: nothing is sent and nothing is told.
TEST_F(Quitting, CancelLeavesItRunning)
{
    const RunningApp app = start("Notes");
    prompter->answers = {0};
    EXPECT_FALSE(module->confirmQuit(app, "Notes"));
    QProcess* probe = probes.last();
    EXPECT_FALSE(probe->waitForFinished(800));
    EXPECT_TRUE(probe->readAllStandardOutput().isEmpty());
    EXPECT_TRUE(timers->pending().isEmpty());
}

// An app that refuses (unsaved work kept) is asked and keeps running: no
// signal follows the request.
TEST_F(Quitting, AnAppThatRefusesKeepsRunning)
{
    const RunningApp app = start("Stubborn", true);
    prompter->answers = {1};
    EXPECT_TRUE(module->confirmQuit(app, "Stubborn"));
    QProcess* probe = probes.last();
    ASSERT_TRUE(waitFor([&] { return probe->canReadLine(); }));
    EXPECT_EQ(probe->readLine().trimmed(), "asked");
    EXPECT_FALSE(probe->waitForFinished(1500));
    EXPECT_EQ(probe->state(), QProcess::Running);
}

// Several apps: one question naming them, then each is asked; with one app
// the single question is shown instead.
TEST_F(Quitting, SeveralAppsOneQuestion)
{
    const RunningApp first = start("First");
    const RunningApp second = start("Second");
    prompter->answers = {1};
    module->confirmQuitMany({first, second});
    ASSERT_EQ(prompter->alerts.size(), 1);
    EXPECT_EQ(prompter->alerts[0].message, "Quit 2 apps?");
    EXPECT_EQ(prompter->alerts[0].informative,
              "First, Second\n\nThey quit normally and will ask about unsaved work. I never force-quit.");
    EXPECT_EQ(prompter->alerts[0].buttons, QStringList({"Cancel", "Quit all"}));
    for (QProcess* probe : probes)
        EXPECT_TRUE(probe->waitForFinished(15000));
    EXPECT_EQ(timers->pending(), QStringList{"quitRelief"});

    const RunningApp third = start("Third");
    prompter->answers = {0};
    module->confirmQuitMany({third});
    EXPECT_EQ(prompter->alerts.last().message, "Quit Third?");
    module->confirmQuitMany({});
    EXPECT_EQ(prompter->alerts.size(), 2);
}

// An app whose process id now belongs to another process is never asked,
// even when the user says Quit.
TEST_F(Quitting, AReusedProcessIdIsNeverAsked)
{
    RunningApp app = start("Reused");
    app.startTime += 1;
    prompter->answers = {1};
    EXPECT_FALSE(module->confirmQuit(app, "Reused"));
    EXPECT_FALSE(probes.last()->waitForFinished(800));
    EXPECT_TRUE(timers->pending().isEmpty());
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
