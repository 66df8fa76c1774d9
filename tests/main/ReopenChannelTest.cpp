/*
 * Runs both ends of the reopen channel in one process: a ReopenChannel listens in a temporary
 * folder while askRunning() plays the second start. The tests cover an answered request, a foreign
 * message, a folder where nobody listens and listening again in a folder used before.
 */
#include "main/ReopenChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

bool askWhileServing(const QString& dir, int answerMs = ReopenChannel::kAnswerMs)
{
    // Asking waits for its answer, so it runs on a worker thread while this one keeps pumping the
    // events the listener needs to reply.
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
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    EXPECT_TRUE(askWhileServing(dir.path()));
    EXPECT_EQ(reopened, 1);

    // Anything but the request is dropped without reopening.
    QLocalSocket stranger;
    stranger.connectToServer(socket.filePath());
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("open /etc/passwd\n");
    stranger.flush();
    QElapsedTimer t;
    t.start();
    // Ends as soon as the connection is dropped; the 3 seconds only keep a missing drop from
    // hanging the test.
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
    EXPECT_FALSE(ReopenChannel::askRunning(dir.path()));
    EXPECT_LT(t.elapsed(), 1500);
    // The next start listens where an earlier one did.
    {
        ReopenChannel crashed;
        ASSERT_TRUE(crashed.listen(dir.path()));
    }
    // The first channel was destroyed at the end of the block, so the same folder must take a new
    // listener.
    ReopenChannel next;
    EXPECT_TRUE(next.listen(dir.path()));
    EXPECT_TRUE(askWhileServing(dir.path()));
}
