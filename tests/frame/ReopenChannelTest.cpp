/*
 * Checks the local socket through which a second start asks the running program to reopen. One
 * side listens in a folder and calls onReopen for a valid request; the other calls askRunning on
 * the same folder and learns whether it was answered. Both sides live in this one process, so the
 * asking runs on a worker thread while the test thread handles events. Temporary folders keep the
 * sockets apart.
 */
#include "frame/ReopenChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

// askRunning blocks until it has an answer or gives up, while the listening channel needs this
// thread's event loop to reply. Calling it directly here would leave both waiting for each other
// until the time ran out.
bool askWhileServing(const QString& dir, int answerMs = ReopenChannel::kAnswerMs)
{
    QFuture<bool> asked = QtConcurrent::run([dir, answerMs] { return ReopenChannel::askRunning(dir, answerMs); });
    while (!asked.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return asked.result();
}

} // namespace

TEST(ReopenChannel, TheRunningOneAnswersAndReopens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReopenChannel channel;
    int reopened = 0;
    channel.onReopen = [&] { ++reopened; };
    ASSERT_TRUE(channel.listen(dir.path()));
    // Only this user may connect.
    const QFileInfo socket(dir.path() + "/" + ReopenChannel::kFileName);
    // The mask picks the read and write bits of group and others, and none of them may be set.
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    EXPECT_TRUE(askWhileServing(dir.path()));
    EXPECT_EQ(reopened, 1);

    // Anything but the request is dropped without reopening.
    QLocalSocket stranger;
    // A raw connection to the full socket path, past askRunning, so that arbitrary text can be
    // sent.
    stranger.connectToServer(socket.filePath());
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("open /etc/passwd\n");
    stranger.flush();
    QElapsedTimer t;
    t.start();
    // Runs the event loop until the channel closes the connection, for at most three seconds. The
    // count must still be 1 from the request above, and nothing may have been sent back.
    while (stranger.state() == QLocalSocket::ConnectedState && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(stranger.readAll().isEmpty());
}

TEST(ReopenChannel, NobodyListeningIsNoAnswer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QElapsedTimer t;
    t.start();
    // Refused at once: not the long wait for an answer it is allowed.
    EXPECT_FALSE(ReopenChannel::askRunning(dir.path(), 120000));
    // Half of the allowed 120000 ms: a call that sat out its whole waiting time would fail here,
    // while a slow machine still passes.
    EXPECT_LT(t.elapsed(), 60000);
    // The next start listens where an earlier one did.
    {
        // This channel is gone at the end of the block, before the next one listens on the same
        // path.
        ReopenChannel crashed;
        ASSERT_TRUE(crashed.listen(dir.path()));
    }
    ReopenChannel next;
    EXPECT_TRUE(next.listen(dir.path()));
    EXPECT_TRUE(askWhileServing(dir.path()));
}

// Whatever holds the socket's name (a folder, a file) is moved aside, kept
// whole, and the channel listens: a second start still reaches the first.
TEST(ReopenChannel, SomethingElseAtTheSocketsNameIsMovedAside)
{
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + "/" + ReopenChannel::kFileName;
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            QFile inside(path + "/icinde.txt");
            // The QFile closes at the end of its block, so the content is on disk before the
            // channel moves anything.
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
            inside.write("x");
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        ReopenChannel channel;
        int reopened = 0;
        channel.onReopen = [&] { ++reopened; };
        ASSERT_TRUE(channel.listen(dir.path()));
        EXPECT_TRUE(askWhileServing(dir.path()));
        EXPECT_EQ(reopened, 1);
        // The old item keeps its content under the socket's name with "-eski" added. For a folder,
        // the file is looked up inside the renamed folder, which shows that it was moved whole.
        QFile kept(dir.path() + "/" + ReopenChannel::kFileName + (folder ? "-eski/icinde.txt" : "-eski"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "x");
    }
}
