// The real program as a user starts, reopens and quits it, in a private
// home on the virtual display.
#include "support/WidgetTestMain.h"

#include "main/ReopenChannel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

    QTemporaryDir root;
    QProcessEnvironment env;
    QProcess first;
};

// A second start brings the running monster's belly page forward and leaves
// at once; Ctrl+Q in that page quits cleanly, its widgets gone before the
// application.
TEST_F(Life, ReopenShowsTheRunningOneAndQuitEndsCleanly)
{
    first.start(program(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(until([&] { return QFile::exists(socket()); }, 30000)) << first.readAll().toStdString();
    // Launching takes its first turns of the event loop: wait, patiently,
    // until the running one answers at all.
    ASSERT_TRUE(until([&] { return ReopenChannel::askRunning(root.path() + "/data/Munchery", 5000); }, 30000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program(), {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second start waits: an alert?";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // The reopened hub has the focus; its search field takes typing.
    spin(1500);
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "20", "abc"}), 0);
    ASSERT_EQ(key("ctrl+q"), 0);
    ASSERT_TRUE(first.waitForFinished(20000)) << "Ctrl+Q did not quit";
    const QString output = QString::fromUtf8(first.readAll());
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(first.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("QGuiApplication")) << output.toStdString();
    EXPECT_FALSE(output.contains("QBasicTimer")) << output.toStdString();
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
    EXPECT_FALSE(second.waitForFinished(4000));
    key("Return");
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    holder.kill();
    holder.waitForFinished();
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
