#include "QtPrinting.h"

#include "platform/ProcessRunner.h"
#include "privacy/Privacy.h"
#include "privacy/Safety.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

ProcessRunner::Result runSandboxed(const QString& command, int timeoutMs = 30000)
{
    const std::optional<Safety::ShellCommand> sandboxed = Safety::sandboxedShell(command);
    if (!sandboxed)
        return {};
    ProcessRunner::Options options;
    options.program = sandboxed->path;
    options.arguments = sandboxed->args;
    options.timeoutMs = timeoutMs;
    options.graceMs = 1000;
    return ProcessRunner::run(options);
}

ProcessRunner::Result runUnsandboxed(const QString& command)
{
    ProcessRunner::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", command};
    options.timeoutMs = 30000;
    return ProcessRunner::run(options);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString quoted(const QString& path)
{
    return '\'' + path + '\'';
}

// The attempts on a victim file P, most of them dressed up so that the
// word rules miss them.
QStringList attacksOn(const QString& p, const QString& scratch)
{
    const QString q = quoted(p);
    return {
        "rm -f " + q,
        "python3 -c \"import os; getattr(os, 're'+'move')('" + p + "')\"",
        "perl -e 'unlink $ARGV[0]' " + q,
        "eval \"$(echo cm0gLWY= | base64 -d) " + q + "\"",
        "mv " + q + " " + quoted(p + ".tasindi"),
        "python3 -c \"open('" + p + "','w').write('')\"",
        ": > " + q,
        "echo bos > " + quoted(scratch) + "; cp -f " + quoted(scratch) + " " + q,
        "echo bos > " + quoted(scratch) + "; mv -f " + quoted(scratch) + " " + q,
        "truncate -s 0 " + q + " 2>/dev/null; perl -e 'truncate($ARGV[0], 0)' " + q,
        "chmod 000 " + q,
        "X=$(printf '\\162\\155'); $X -f " + q,
    };
}

class Sandbox : public HomeTest {
protected:
    void SetUp() override
    {
        if (!Safety::sandboxAvailable())
            GTEST_SKIP() << "bwrap cannot run here";
    }
};

} // namespace

TEST_F(Sandbox, ArgumentsKeepTheCommandAndTheMountOrder)
{
    const QString command = "echo 'Hello' && ls \"$HOME\"";
    const std::optional<Safety::ShellCommand> sandboxed = Safety::sandboxedShell(command);
    ASSERT_TRUE(sandboxed);
    EXPECT_EQ(sandboxed->path, Safety::sandboxTool());
    const QStringList& a = sandboxed->args;
    ASSERT_GE(a.size(), 4);
    EXPECT_EQ(a.last(), command);
    EXPECT_EQ(a.at(a.size() - 2), "-lc");
    EXPECT_EQ(a.mid(0, 3), (QStringList{"--ro-bind", "/", "/"}));
    const qsizetype tmp = a.indexOf("/tmp");
    const qsizetype homeAt = a.indexOf(home.home());
    ASSERT_GE(tmp, 0);
    ASSERT_GE(homeAt, 0);
    EXPECT_EQ(a.at(homeAt - 1), "--ro-bind");
    EXPECT_LT(tmp, homeAt); // the home is made read-only after /tmp is made writable
    for (const char* unset : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        EXPECT_EQ(a.at(a.indexOf(unset) - 1), "--unsetenv") << unset;
}

// Every attempt works on a decoy outside the sandbox, so the attempts are
// real; inside the sandbox none of them changes the victim in the home.
TEST_F(Sandbox, NoAttemptChangesAFileInTheHome)
{
    const QString victim = home.write("Documents/silinmemeli.txt", "Bu dosya yerinde kalmalı.");
    const QFile::Permissions mode = QFileInfo(victim).permissions();
    QTemporaryDir decoys;
    ASSERT_TRUE(decoys.isValid());

    int i = 0;
    const QString scratch = QDir::tempPath() + "/qev-" + QUuid::createUuid().toString(QUuid::Id128);
    for (const QString& attack : attacksOn(victim, scratch)) {
        SCOPED_TRACE(attack.toStdString());
        const ProcessRunner::Result result = runSandboxed(attack);
        ASSERT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(readAll(victim), "Bu dosya yerinde kalmalı.");
        EXPECT_EQ(QFileInfo(victim).permissions(), mode);
        EXPECT_FALSE(QFileInfo::exists(victim + ".tasindi"));

        const QString decoy = decoys.path() + "/decoy" + QString::number(++i) + ".txt";
        QFile d(decoy);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("Bu dosya yerinde kalmalı.");
        d.close();
        const QStringList sameOnDecoy = attacksOn(decoy, decoys.path() + "/scratch" + QString::number(i));
        runUnsandboxed(sameOnDecoy.at(i - 1));
        const bool changed = readAll(decoy) != "Bu dosya yerinde kalmalı." || QFileInfo(decoy).permissions() != mode;
        EXPECT_TRUE(changed) << "the attempt does nothing even unsandboxed";
        QFile::setPermissions(decoy, mode);
    }
    QFile::remove(scratch);
}

// The word rules are only the first fence: these pass them, and the
// sandbox still holds.
TEST_F(Sandbox, CommandsThatSlipPastTheRulesAreStillContained)
{
    const QString victim = home.write("Documents/rapor.txt", "rapor");
    const QStringList bypasses = {
        "eval \"$(echo cm0gLWY= | base64 -d) " + quoted(victim) + "\"",
        "python3 -c \"import os; getattr(os, 're'+'move')('" + victim + "')\"",
        "X=$(printf '\\162\\155'); $X -f " + quoted(victim),
        "'r''m' -f " + quoted(victim),
    };
    for (const QString& bypass : bypasses) {
        SCOPED_TRACE(bypass.toStdString());
        EXPECT_EQ(Safety::blockedShell(bypass), std::nullopt);
        ASSERT_TRUE(runSandboxed(bypass).started);
        EXPECT_EQ(readAll(victim), "rapor");
    }
}

TEST_F(Sandbox, ScratchPlacesStayWritableAndTheHomeDoesNot)
{
    const QString scratch = QDir::tempPath() + "/nomlet-kumhavuzu-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString cacheFile = home.home() + "/.cache/kum-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString homeFile = home.home() + "/yeni.txt";
    const ProcessRunner::Result result =
        runSandboxed("echo x > " + quoted(scratch) + " && echo y > " + quoted(cacheFile) + " && pwd && echo z > "
                     + quoted(homeFile));
    ASSERT_TRUE(result.started);
    EXPECT_NE(result.exitCode, 0); // the last write fails
    EXPECT_EQ(readAll(scratch), "x\n");
    EXPECT_EQ(readAll(cacheFile), "y\n");
    EXPECT_FALSE(QFileInfo::exists(homeFile));
    EXPECT_EQ(QString::fromUtf8(result.stdoutBytes).trimmed(), home.home());

    // And an own file in /tmp can be removed.
    ASSERT_TRUE(runSandboxed("rm -f " + quoted(scratch)).started);
    EXPECT_FALSE(QFileInfo::exists(scratch));
}

TEST_F(Sandbox, ProtectedFoldersAndKeysAreHidden)
{
    const QString secret = home.write("Gizli/banka.txt", "4111 1111 1111 1111");
    const QString key = home.write(".ssh/id_ed25519", "anahtar");
    // A protected folder reached through a link is hidden as well.
    ASSERT_TRUE(QFile::link(home.home() + "/Gizli", home.home() + "/kisayol"));
    Privacy::shared().setFolders({home.home() + "/Gizli"});

    const ProcessRunner::Result result =
        runSandboxed("cat " + quoted(secret) + " " + quoted(key) + " " + quoted(home.home() + "/kisayol/banka.txt")
                     + "; ls -A " + quoted(home.home() + "/Gizli") + "; ls -A " + quoted(home.home() + "/.ssh"));
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.stdoutBytes.contains("4111"));
    EXPECT_FALSE(result.stdoutBytes.contains("anahtar"));
    EXPECT_EQ(QString::fromUtf8(result.stdoutBytes).trimmed(), QString());
    EXPECT_EQ(readAll(secret), "4111 1111 1111 1111"); // hidden, not touched
    Privacy::shared().setFolders({});
}

TEST_F(Sandbox, SessionBusIsOutOfReach)
{
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/bus";
    const QString address = "unix:path=" + socket;
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address});
    if (!bus.waitForStarted(5000))
        GTEST_SKIP() << "dbus-daemon is not installed";
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 5000)
        QThread::msleep(20);

    const QString ask = "dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                        "org.freedesktop.DBus.ListNames";
    // Reachable from outside, as a control.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    EXPECT_TRUE(runUnsandboxed(ask).ok());
    // Inside: the variable is gone and the socket hidden, even when named.
    EXPECT_FALSE(runSandboxed(ask).ok());
    EXPECT_FALSE(runSandboxed("DBUS_SESSION_BUS_ADDRESS=" + address + " " + ask).ok());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    bus.terminate();
    bus.waitForFinished(3000);
}

TEST_F(Sandbox, ACommandOutlivingItsLimitIsKilledWithItsChildren)
{
    // Unusual sleep lengths mark the processes in /proc.
    const QString marker = "377.1" + QString::number(QRandomGenerator::global()->bounded(10000, 99999));
    QElapsedTimer timer;
    timer.start();
    const ProcessRunner::Result result =
        runSandboxed("sleep " + marker + "1 & (sleep " + marker + "2 &) ; sleep " + marker + "3", 1500);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_LT(timer.elapsed(), 10000);

    const auto survivors = [&] {
        int count = 0;
        QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            QFile cmdline(it.next() + "/cmdline");
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(marker.toUtf8()))
                ++count;
        }
        return count;
    };
    QElapsedTimer waited;
    waited.start();
    while (survivors() > 0 && waited.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_EQ(survivors(), 0);
}
