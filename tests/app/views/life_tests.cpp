// The real program as a user starts, reopens and quits it, in a private
// home on the virtual display.
#include "support/WidgetTestMain.h"
#include "support/WindowManager.h"

#include "frame/ReopenChannel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using widgettest::spin;
using widgettest::until;

class Life : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.path());
        env.insert("XDG_DATA_HOME", root.path() + "/data");
        env.insert("XDG_CONFIG_HOME", root.path() + "/config");
        env.insert("XDG_CACHE_HOME", root.path() + "/cache");
        env.insert("XDG_STATE_HOME", root.path() + "/state");
        env.insert("LANGUAGE", "en");
        for (const char* folder : {"Desktop", "Documents", "Downloads", "Pictures"})
            QDir().mkpath(root.path() + "/" + folder);
        // A returning user: the terms accepted and the first setup done.
        QDir().mkpath(root.path() + "/config/Munchery");
        QFile settings(root.path() + "/config/Munchery/ayarlar.json");
        if (settings.open(QIODevice::WriteOnly))
            settings.write(R"({"sartlarKabul": "2026-10", "kurulumTamam": true})");
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::MergedChannels);
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
    }

    QString program() const { return QStringLiteral(NOMLET_BINARY_DIR "/nomlet"); }
    QString socket() const { return root.path() + "/data/Munchery/yenidenAc"; }
    static int key(const char* keys) { return QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}); }
    // Where the program's mapped windows are.
    static QList<QRect> shownWindows()
    {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--class", "nomlet", "getwindowgeometry", "%@"});
        search.waitForFinished(5000);
        static const QRegularExpression place(QStringLiteral("Position: (-?\\d+),(-?\\d+).*\\n.*Geometry: (\\d+)x(\\d+)"));
        QList<QRect> out;
        for (auto m = place.globalMatch(QString::fromUtf8(search.readAllStandardOutput())); m.hasNext();) {
            const auto match = m.next();
            out.append(QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                             match.captured(4).toInt()));
        }
        return out;
    }
    void withWindowManager() { ASSERT_TRUE(manager.start()); }

    QTemporaryDir root;
    QProcessEnvironment env;
    QProcess first;
    WindowManager manager;
};

// A second start brings the running monster's belly page forward and leaves
// at once; Ctrl+Q in that page quits cleanly, its widgets gone before the
// application.
TEST_F(Life, ReopenShowsTheRunningOneAndQuitEndsCleanly)
{
    first.start(program(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(until([&] { return QFile::exists(socket()); })) << first.readAll().toStdString();
    // Launching takes its first turns of the event loop and draws its first
    // frames: wait, patiently, until the running one answers at once, three
    // times in a row.
    int answered = 0;
    ASSERT_TRUE(until(
        [&] {
            answered = ReopenChannel::askRunning(root.path() + "/data/Munchery", 1000) ? answered + 1 : 0;
            return answered >= 3;
        },
        60000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program(), {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start waits: an alert?";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // The reopened hub has the focus; its search field takes typing.
    const auto xdotool = [](const QStringList& arguments) {
        QProcess p;
        p.start("xdotool", arguments);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(until([&] {
        const QStringList focus = xdotool({"getwindowfocus"});
        return !focus.isEmpty() && xdotool({"search", "--onlyvisible", "--class", "nomlet"}).contains(focus.first());
    })) << "the reopened hub never took the focus";
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "20", "abc"}), 0);
    ASSERT_EQ(key("ctrl+q"), 0);
    ASSERT_TRUE(first.waitForFinished(120000)) << "Ctrl+Q did not quit";
    const QString output = QString::fromUtf8(first.readAll());
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(first.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("QGuiApplication")) << output.toStdString();
    EXPECT_FALSE(output.contains("QBasicTimer")) << output.toStdString();
}

// Super+Alt+K toggles the hub at every press, also the press right after it
// closed the hub (whose keyboard grab took that press's release elsewhere).
TEST_F(Life, EveryPressOfSuperAltKTogglesTheHub)
{
    withWindowManager();
    first.start(program(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(until([&] { return QFile::exists(socket()); })) << first.readAll().toStdString();
    // Answering a reopen means launching is done; it also opens the hub.
    ASSERT_TRUE(until([&] { return ReopenChannel::askRunning(root.path() + "/data/Munchery", 5000); }));
    // The hub is the wide window of the program (the bubble and the monster are narrower).
    const auto hubShown = [] {
        for (const QRect& window : shownWindows())
            if (window.width() >= 400 && window.height() >= 500)
                return true;
        return false;
    };
    ASSERT_TRUE(until(hubShown));
    for (int press = 1; press <= 20; ++press) {
        ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "super+alt+k", "sleep", "0.08", "keyup", "super+alt+k"}), 0);
        const bool open = press % 2 == 0;
        ASSERT_TRUE(until([&] { return hubShown() == open; })) << "press " << press << " was ignored\n" << first.readAll().toStdString();
        spin(200);
    }
}

// Without an answer from a running one, the second start says so.
TEST_F(Life, ASilentHolderOfTheLockGetsTheAlertAfterASecond)
{
    // A holder that takes the lock but never listens: the lock file held
    // by flock from a shell, as a hung instance would.
    QDir().mkpath(root.path() + "/data/Munchery");
    QProcess holder;
    holder.start("flock", {root.path() + "/data/Munchery/kilit", "sleep", "60"});
    ASSERT_TRUE(holder.waitForStarted());
    spin(300);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program(), {});
    // The alert is modal: the program is still there, waiting for OK.
    ASSERT_TRUE(until([] { return !shownWindows().isEmpty(); })) << "no alert";
    spin(300);
    EXPECT_EQ(second.state(), QProcess::Running);
    // OK, pressed on the alert itself: with no window manager the focus is
    // wherever the pointer is, so give it the alert first.
    for (int attempt = 0; attempt < 10 && second.state() != QProcess::NotRunning; ++attempt) {
        QProcess::execute("xdotool", {"search", "--onlyvisible", "--class", "nomlet", "windowfocus", "--sync", "%1"});
        key("Return");
        second.waitForFinished(1000);
    }
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    holder.kill();
    holder.waitForFinished();
}

} // namespace


// A tray that starts after the program (the usual race at log-in) gets the
// icon, and a plain click on it opens the menu.
TEST_F(Life, ATrayThatComesLaterGetsTheIconAndAClickOpensTheMenu)
{
    withWindowManager();
    first.start(program(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(until([&] { return ReopenChannel::askRunning(root.path() + "/data/Munchery", 5000); }));
    QProcess tray;
    tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    ASSERT_TRUE(tray.waitForStarted());
    const auto stopTray = qScopeGuard([&] { tray.kill(); tray.waitForFinished(); });
    // The icon is a small window of ours in the tray's strip at the top.
    QRect icon;
    ASSERT_TRUE(until(
        [&] {
            for (const QRect& window : shownWindows())
                if (window.width() <= 32 && window.height() <= 32 && window.top() < 24)
                    icon = window;
            return icon.isValid();
        }))
        << first.readAll().toStdString();
    const qsizetype before = shownWindows().size();
    const QPoint centre = icon.center();
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                                            "click", "1"}),
              0);
    EXPECT_TRUE(until([&] { return shownWindows().size() > before; })) << "no menu opened";
    key("Escape");
}

NOMLET_WIDGET_TEST_MAIN
