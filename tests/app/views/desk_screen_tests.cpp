// Present mode, the monster stepping aside during videos and the clipboard
// history, through the real composition root: real cover windows and the
// real clipboard on the display, a clock the test moves.

#include "support/WidgetTestMain.h"

#include "app/AppDelegate.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/views/ClipboardModule.h"
#include "desk/DeskKeys.h"
#include "desk/PresentMode.h"
#include "desk/VideoWatch.h"
#include "desk/views/DeskModule.h"
#include "desk/views/PresentCover.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/OnboardingModule.h"
#include "platform/Defaults.h"
#include "platform/OverlayWindow.h"

#include "support/LaunchedApp.h"
#include "support/QtPrinting.h"
#include "support/SettingsTestDoor.h"

#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QUuid>
#include <QWindow>

using namespace widgettest;

namespace {

QAction* find(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

class DeskScreen : public LaunchedApp {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set("dil", "en");
        raw(Defaults::standard()).set("kurulumTamam", true);
    }
    void adjust(AppDelegate::Parts& parts) override
    {
        if (clipboard)
            parts.desktop.clipboard = clipboard;
    }
    QAction* item(const QString& name) { return find(delegate->menu(), name); }
    DeskModule& desk() { return delegate->desk(); }
    ClipboardHistory& history() { return delegate->frame().services().get<ClipboardModule>().history(); }
    bool coveredEveryScreen()
    {
        return desk().covers().size() == QGuiApplication::screens().size();
    }

    // A video starts or stops in the front app; `n` ticks of the watch pass.
    void ticks(bool playing, int n)
    {
        fakes.inhibitors->current.clear();
        if (playing)
            fakes.inhibitors->current << ScreenInhibitors::Inhibitor{"Totem", "video", 0};
        for (int i = 0; i < n; ++i)
            timers->advance(VideoWatch::kTickMs);
    }
    void frontAppIsAPlayer()
    {
        fakes.windows->listed = {{7, 4242, "totem", "A film", "org.gnome.Totem"}};
        fakes.windows->focused = 7;
    }

    std::shared_ptr<Clipboard> clipboard; // unset: the fake
};

} // namespace

// The covers lie over every screen, below every app window and above the
// desktop's icons, on every workspace, out of the task bar, and let clicks
// through to the desktop.
TEST_F(DeskScreen, PresentModeFromTheMenuCoversEveryScreenAndUncoversIt)
{
    launch();
    ASSERT_NE(item("togglePresent"), nullptr);
    EXPECT_EQ(item("togglePresent")->text(), "Presentation mode: hide desktop");
    item("togglePresent")->trigger();
    EXPECT_TRUE(desk().presentMode().on());
    EXPECT_EQ(item("togglePresent")->text(), "Show desktop again");
    EXPECT_EQ(delegate->bubble().text(), "Presentation mode: desktop hidden. 🤫");

    ASSERT_TRUE(coveredEveryScreen());
    for (int i = 0; i < desk().covers().size(); ++i) {
        PresentCover* cover = desk().covers()[i];
        QScreen* screen = QGuiApplication::screens()[i];
        ASSERT_TRUE(until([&] { return cover->windowHandle() && cover->windowHandle()->isExposed(); }));
        // A row past the screen's foot, so no window manager takes it for a full-screen window.
        EXPECT_EQ(cover->geometry(), screen->geometry().adjusted(0, 0, 0, 1));
        const QStringList state = OverlayWindow::netWmState(cover->windowHandle());
        for (const char* wanted : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                                   "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_TRUE(state.contains(wanted)) << wanted;
        EXPECT_FALSE(state.contains("_NET_WM_STATE_ABOVE"));
        EXPECT_EQ(OverlayWindow::netWmDesktop(cover->windowHandle()), qint64(0xFFFFFFFF));
        const Qt::WindowFlags flags = cover->windowHandle()->flags();
        EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
        EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
        EXPECT_TRUE(flags & Qt::WindowStaysOnBottomHint);
        EXPECT_FALSE(cover->isActiveWindow());
        // No picture known: the cover is the plain colour.
        EXPECT_EQ(cover->shown().pixel(cover->width() / 2, cover->height() / 2), PresentCover::fallbackColour().rgb());
    }

    // Shown twice is shown once.
    desk().presentMode().show(false);
    EXPECT_TRUE(coveredEveryScreen());

    const QPointer<PresentCover> first = desk().covers().value(0);
    item("togglePresent")->trigger();
    EXPECT_FALSE(desk().presentMode().on());
    EXPECT_TRUE(desk().covers().isEmpty());
    EXPECT_TRUE(until([&] { return first.isNull(); }));
    EXPECT_EQ(item("togglePresent")->text(), "Presentation mode: hide desktop");
    EXPECT_EQ(delegate->bubble().text(), "Your desktop is back.");
}

TEST_F(DeskScreen, TheDesktopsPictureFillsTheCover)
{
    // Three stripes; the screen's aspect leaves only the middle one in view.
    const QString path = home.root() + "/wide.png";
    QImage wide(800, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            wide.setPixelColor(x, y, Qt::green);
            wide.setPixelColor(799 - x, y, Qt::blue);
        }
    ASSERT_TRUE(wide.save(path));
    fakes.wallpaper->shown = {path, QColor(Qt::yellow)};
    launch();
    desk().togglePresent();
    ASSERT_TRUE(coveredEveryScreen());
    const QImage& shown = desk().covers().first()->shown();
    for (const QPoint at : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1),
                            QPoint(shown.width() / 2, shown.height() / 2), QPoint(0, shown.height() - 1)})
        EXPECT_EQ(shown.pixel(at), QColor(Qt::red).rgb()) << at.x() << "," << at.y();
}

// A program that shares the screen covers the desktop within 3 s while the
// automatic switch is on, and its end uncovers it; the switch starts off
// once, whatever was stored before.
TEST_F(DeskScreen, ASharingProgramStartsPresentModeAutomatically)
{
    Defaults& settings = Defaults::standard();
    raw(settings).set(DeskKeys::presentAutoKey, true);
    launch();
    EXPECT_EQ(settings.boolean(DeskKeys::presentAutoKey), false);
    EXPECT_FALSE(desk().presentMode().watching());
    close();

    QTemporaryDir dir;
    const QString name = "share-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    ASSERT_TRUE(QFile::copy("/bin/sleep", dir.filePath(name)));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::ExeOwner));
    raw(settings).set(DeskKeys::shareProgramsKey, QJsonArray{name});
    raw(settings).set(DeskKeys::presentAutoKey, true);
    launch();
    EXPECT_TRUE(desk().presentMode().watching());
    EXPECT_TRUE(item("togglePresentAuto")->isChecked());

    QProcess share;
    share.start(dir.filePath(name), {"60"});
    ASSERT_TRUE(share.waitForStarted());
    timers->advance(PresentMode::kWatchMs);
    EXPECT_TRUE(desk().presentMode().autoOn());
    EXPECT_TRUE(coveredEveryScreen());
    share.kill();
    share.waitForFinished();
    timers->advance(PresentMode::kWatchMs);
    EXPECT_FALSE(desk().presentMode().on());
    EXPECT_TRUE(desk().covers().isEmpty());

    // Switched off in the menu: the watch ends and takes its covers along.
    share.start(dir.filePath(name), {"60"});
    ASSERT_TRUE(share.waitForStarted());
    timers->advance(PresentMode::kWatchMs);
    EXPECT_TRUE(desk().presentMode().on());
    item("togglePresentAuto")->trigger();
    EXPECT_FALSE(desk().presentMode().watching());
    EXPECT_FALSE(desk().presentMode().on());
    EXPECT_EQ(settings.boolean(DeskKeys::presentAutoKey), false);
    share.kill();
    share.waitForFinished();
}

// The real clipboard of the display: other apps copy, the menu lists the
// copies newest first, without the one a password manager marked.
TEST_F(DeskScreen, CopiesOfOtherAppsFillTheClipboardMenu)
{
    clipboard = std::make_shared<SessionClipboard>();
    launch();
    const QString peer = QStringLiteral(NOMLET_BINARY_DIR "/tests/platform/views/helpers/clipboard_peer");
    std::vector<std::unique_ptr<QProcess>> peers;
    const auto copyElsewhere = [&](const QStringList& args) {
        const quint64 before = clipboard->changeCount();
        auto process = std::make_unique<QProcess>();
        process->start(peer, QStringList{"own"} + args);
        ASSERT_TRUE(process->waitForReadyRead(10000));
        ASSERT_TRUE(until([&] { return clipboard->changeCount() > before; }));
        peers.push_back(std::move(process));
        timers->advance(ClipboardHistory::kPollMs);
        // The read answers on its own time.
        if (!args.contains("--secret")) {
            ASSERT_TRUE(until([&] { return history().items().value(0) == args.first(); }));
        }
    };
    QStringList expected;
    for (int i = 1; i <= 10; ++i) {
        // A title of the user's own, "&" and all.
        const QString text = i < 10 ? QString("copy %1").arg(i) : QString("AT&T invoice");
        copyElsewhere({text});
        expected.prepend(text);
    }
    copyElsewhere({"hunter2", "--secret"});
    until([] { return false; }, 500);
    EXPECT_EQ(history().items(), expected);

    delegate->buildMenu();
    QMenu* submenu = item("clipboardHistory")->menu();
    QStringList titles;
    for (QAction* a : submenu->actions())
        if (a->objectName() == "copyFromHistory")
            titles << a->iconText(); // as shown: mnemonics taken out
    EXPECT_EQ(titles, expected);

    // Choosing one puts it back on the clipboard and on top, once.
    QAction* third = submenu->actions().at(2);
    EXPECT_EQ(third->data().toInt(), 2);
    third->trigger();
    EXPECT_TRUE(until([&] { return QGuiApplication::clipboard()->text() == "copy 8"; }));
    timers->advance(ClipboardHistory::kPollMs);
    EXPECT_EQ(history().items().mid(0, 3), QStringList({"copy 8", "AT&T invoice", "copy 9"}));
    EXPECT_EQ(history().items().size(), 10);
    EXPECT_EQ(delegate->bubble().text(), "Copied. Ready to paste.");

    // Off in the menu: forgotten, and the menu says so.
    item("toggleClipboard")->trigger();
    EXPECT_TRUE(history().items().isEmpty());
    QStringList off;
    for (QAction* a : item("clipboardHistory")->menu()->actions())
        off << a->text();
    EXPECT_EQ(off.first(), "Off");
    for (auto& process : peers) {
        process->terminate();
        process->waitForFinished(5000);
    }
}

// The monster steps aside while the front app plays a video, unless it is
// busy with the user; it comes back when the video ends.
TEST_F(DeskScreen, TheMonsterStepsAsideDuringAVideoUnlessBusy)
{
    frontAppIsAPlayer();
    launch();
    EXPECT_TRUE(desk().videoWatch().running());
    MonsterView* monster = delegate->monster();
    ASSERT_TRUE(until([&] { return monster->isVisible(); }));

    // Busy states of the modules still to come, as they will register them.
    QHash<QString, bool> busy;
    for (const BusyState state : {Busy::listening, Busy::chat, Busy::demo}) {
        const char* what = state.name;
        delegate->frame().busy().add(state, [&busy, what] { return busy.value(what); });
        busy[what] = true;
        ticks(true, 2);
        EXPECT_TRUE(desk().videoWatch().watching()) << what;
        EXPECT_FALSE(delegate->invisible()) << what;
        // Tested at the switch only: free again, the same video changes nothing.
        busy[what] = false;
        ticks(true, 2);
        EXPECT_FALSE(delegate->invisible()) << what;
        ticks(false, 2);
    }

    ticks(true, 1);
    EXPECT_FALSE(delegate->invisible());
    ticks(true, 1);
    EXPECT_TRUE(delegate->invisible());
    EXPECT_TRUE(until([&] { return !monster->isVisible(); }));
    ticks(false, 1);
    EXPECT_TRUE(delegate->invisible());
    ticks(false, 1);
    EXPECT_FALSE(delegate->invisible());
    EXPECT_TRUE(until([&] { return monster->isVisible(); }));

    // Switched off in the menu while hidden: back at once without the happy
    // reaction of a video's end, and no more watching.
    spin(1200);
    ticks(true, 2);
    ASSERT_TRUE(delegate->invisible());
    const qsizetype reactions = delegate->reactions().size();
    item("toggleVideoHide")->trigger();
    EXPECT_FALSE(delegate->invisible());
    EXPECT_TRUE(monster->isVisible());
    EXPECT_FALSE(desk().videoWatch().running());
    EXPECT_FALSE(desk().videoWatch().watching());
    spin(1200);
    EXPECT_EQ(delegate->reactions().size(), reactions);
}

// The guided tour shows the monster off: a video started meanwhile leaves it
// in place, and one started after the tour sends it aside as ever.
TEST_F(DeskScreen, TheGuidedTourKeepsTheMonsterInPlaceDuringAVideo)
{
    frontAppIsAPlayer();
    launch();
    MonsterView* monster = delegate->monster();
    ASSERT_TRUE(until([&] { return monster->isVisible(); }));
    delegate->run("startTutorial");
    ASSERT_TRUE(delegate->tutorialActive());
    ticks(true, 3);
    EXPECT_TRUE(desk().videoWatch().watching());
    EXPECT_TRUE(delegate->tutorialActive());
    EXPECT_FALSE(delegate->invisible());
    EXPECT_TRUE(monster->isVisible());

    ticks(false, 2);
    ASSERT_TRUE(delegate->onboarding().tour().escape());
    ASSERT_TRUE(until([&] { return !delegate->tutorialActive(); }));
    ticks(true, 2);
    EXPECT_TRUE(delegate->invisible());
}

NOMLET_WIDGET_TEST_MAIN
