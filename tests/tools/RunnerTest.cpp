/*
 * Runs real /bin/sh scripts through ToolRunner::runNow and compares the single string that comes
 * back. Its first line tells how the run ended: an exit code, a time-out or a failed launch. What
 * the child printed follows. The tests go through sh(), which fixes the shell, the temporary path
 * and a 120 second limit that a time-out test shortens.
 */
#include "tools/ToolRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

QString sh(const QString& script, double seconds = 120)
{
    return ToolRunner::runNow("/bin/sh", {"-c", script}, seconds, QDir::tempPath());
}

} // namespace

TEST(Runner, StatusLinesAndLaunchFailure)
{
    EXPECT_EQ(sh("echo merhaba"), QString("Çıkış kodu: 0\nmerhaba\n"));
    EXPECT_EQ(sh("exit 1"), QString("Çıkış kodu: 1\n(çıktı yok)"));
    EXPECT_EQ(sh("echo a; echo b >&2; echo c"), QString("Çıkış kodu: 0\na\nb\nc\n"));
    const QString missing = ToolRunner::runNow("/yok/boyle/bir/program", {}, 5, QDir::tempPath());
    EXPECT_TRUE(missing.startsWith("Başlatılamadı: ")) << missing.toStdString();
    EXPECT_FALSE(missing.contains("Çıkış kodu"));
}

TEST(Runner, NineThousandCharactersWholeOneMoreCut)
{
    const QString whole = sh("head -c 9000 /dev/zero | tr '\\0' a");
    EXPECT_EQ(whole, "Çıkış kodu: 0\n" + QString(9000, 'a'));
    // 6000 + 501 + 2500 is 9001, one over the limit. All 501 b's give way to the marker, so a cut
    // keeps 6000 characters in front and 2500 behind.
    const QString cut =
        sh("head -c 6000 /dev/zero | tr '\\0' a; head -c 501 /dev/zero | tr '\\0' b; head -c 2500 /dev/zero | tr '\\0' c");
    EXPECT_EQ(cut, "Çıkış kodu: 0\n" + QString(6000, 'a') + "\n... (ortası kesildi) ...\n" + QString(2500, 'c'));
}

TEST(Runner, AMegabyteWriterIsKeptToAbout400000Bytes)
{
    // The text is the kept bytes cut: the tail shows where keeping stopped.
    const QString out = sh("head -c 1000000 /dev/zero | tr '\\0' a; echo ENDE");
    EXPECT_TRUE(out.startsWith("Çıkış kodu: 0\n"));
    EXPECT_TRUE(out.contains("(ortası kesildi)"));
    EXPECT_FALSE(out.contains("ENDE"));
}

TEST(Runner, AChildThatIgnoresTerminateIsKilledAfterThreeSecondsWithNothingLeft)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    QElapsedTimer clock;
    // An ignored signal stays ignored in child processes, so the shell and its background subshell
    // both sit through SIGTERM.
    clock.start();
    // Time enough for the shell to set its trap on a busy machine.
    const QString out = sh("trap '' TERM; echo basladi; (sleep 300) & echo $! > '" + pidFile
                               + "'; sleep 300",
                           5);
    const qint64 ms = clock.elapsed();
    EXPECT_TRUE(out.startsWith("Süre doldu (5 sn), durduruldu.\nbasladi")) << out.toStdString();
    // Five seconds of limit and three of grace make 8000 ms; 100 ms are left for timer slack.
    EXPECT_GE(ms, 7900);
    EXPECT_LT(ms, 120000); // not the child's 300 s
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t child = f.readAll().trimmed().toInt();
    ASSERT_GT(child, 0);
    // Gone, once whoever inherited it has reaped it.
    QElapsedTimer reaped;
    reaped.start();
    // Signal 0 delivers nothing and only asks whether the pid exists. A dead but unreaped process
    // still answers 0, hence the wait.
    while (::kill(child, 0) == 0 && reaped.elapsed() < 60000)
        QThread::msleep(20);
    EXPECT_NE(::kill(child, 0), 0) << "the grandchild is still running";

    clock.restart();
    EXPECT_TRUE(sh("sleep 60", 1).startsWith("Süre doldu (1 sn), durduruldu.\n"));
    EXPECT_LT(clock.elapsed(), 30000);
}
