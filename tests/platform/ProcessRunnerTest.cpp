#include "support/TestHome.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// The time-out is far past what the script takes on a busy machine unless a
// test gives a short one to reach it.
ProcessRunner::Options shell(const QString& script, int timeoutMs = 120000)
{
    ProcessRunner::Options o;
    o.program = "/bin/sh";
    o.arguments = {"-c", script};
    o.timeoutMs = timeoutMs;
    return o;
}

// Dead or a zombie nobody has reaped yet.
bool isGone(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

bool becomesGone(pid_t pid)
{
    // A killed process on a busy machine may wait long for its turn to end.
    for (int i = 0; i < 3000; ++i) {
        if (isGone(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Fails when `pid` does not end, and ends it then. A process that is gone
// is never signalled: its number may already be another program's (the
// machine hands numbers out again, soon when it is busy).
void endUnlessGone(pid_t pid)
{
    const bool gone = becomesGone(pid);
    EXPECT_TRUE(gone) << "still running: " << pid;
    if (!gone)
        ::kill(pid, SIGKILL);
}

TEST(ProcessRunnerTest, ReportsHowTheChildEnded)
{
    struct Case {
        const char* script;
        int exitCode;
        int signal;
    };
    const Case cases[] = {{"exit 0", 0, 0}, {"exit 3", 3, 0}, {"kill -KILL $$", -1, SIGKILL}, {"kill -TERM $$", -1, SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto r = ProcessRunner::run(shell(c.script));
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.crashed, c.signal != 0);
        EXPECT_EQ(r.signal, c.signal);
        EXPECT_EQ(r.ok(), c.exitCode == 0);
    }
}

TEST(ProcessRunnerTest, KeepsOrMergesTheOutputChannels)
{
    auto options = shell("echo out; echo err >&2; echo out2");
    auto r = ProcessRunner::run(options);
    EXPECT_EQ(r.stdoutBytes, "out\nout2\n");
    EXPECT_EQ(r.stderrBytes, "err\n");

    options.mergeChannels = true;
    r = ProcessRunner::run(options);
    EXPECT_EQ(r.stdoutBytes, "out\nerr\nout2\n");
    EXPECT_TRUE(r.stderrBytes.isEmpty());
}

TEST(ProcessRunnerTest, MissingProgramOrFolderDoesNotStart)
{
    ProcessRunner::Options missing;
    missing.program = "nomlet-no-such-program";
    auto r = ProcessRunner::run(missing);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.startError.contains("nomlet-no-such-program")) << r.startError.toStdString();

    auto badFolder = shell("true");
    badFolder.workingDirectory = "/nonexistent-folder-of-nomlet";
    r = ProcessRunner::run(badFolder);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.startError.isEmpty());
}

class ProcessRunnerInHome : public HomeTest {};

TEST_F(ProcessRunnerInHome, UsesTheGivenFolderAndEnvironment)
{
    auto options = shell("pwd; echo \"$GREETING\"; echo \"${HOME-unset}\"");
    options.workingDirectory = home.root();
    options.environment = QStringList{"GREETING=merhaba dünya", "PATH=/usr/bin:/bin"};
    const auto r = ProcessRunner::run(options);
    ASSERT_TRUE(r.ok()) << r.stderrBytes.toStdString();
    const QString realRoot = QDir(home.root()).canonicalPath();
    EXPECT_EQ(QString::fromUtf8(r.stdoutBytes), realRoot + "\nmerhaba dünya\nunset\n");
}

TEST(ProcessRunnerTest, FeedsInputWhileReadingOutput)
{
    // More than a pipe holds in both directions: only works if both flow at once.
    QByteArray input;
    for (int i = 0; i < 100000; ++i)
        input += QByteArray::number(i) + '\n';
    ProcessRunner::Options o;
    o.program = "cat";
    o.stdinBytes = input;
    const auto r = ProcessRunner::run(o);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.stdoutBytes, input);

    // A child that never reads its input still ends normally.
    auto ignores = shell("exit 0");
    ignores.stdinBytes = input;
    EXPECT_TRUE(ProcessRunner::run(ignores).ok());
}

TEST(ProcessRunnerTest, LargeOutputNeverBlocksTheChildAndIsCapped)
{
    struct Case {
        qint64 maxOutput;
        qint64 kept;
        bool truncated;
    };
    for (const Case& c : {Case{1000000, 1000000, true}, Case{64 << 20, 20000000, false}}) {
        SCOPED_TRACE(c.maxOutput);
        ProcessRunner::Options o;
        o.program = "head";
        o.arguments = {"-c", "20000000", "/dev/zero"};
        o.timeoutMs = 20000;
        o.maxOutput = c.maxOutput;
        const auto r = ProcessRunner::run(o);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.stdoutBytes.size(), c.kept);
        EXPECT_EQ(r.truncated, c.truncated);
    }
}

TEST(ProcessRunnerTest, TimeOutKillsAChildThatIgnoresTermAndItsDescendants)
{
    // Time enough for the shell to set its trap on a busy machine.
    auto o = shell("trap '' TERM; sleep 300 & echo $!; sleep 300", 5000);
    o.graceMs = 400;
    const auto r = ProcessRunner::run(o);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_TRUE(r.crashed);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_GE(r.durationMs, 5400);
    EXPECT_LT(r.durationMs, 120000); // not the child's 300 s

    bool isNumber = false;
    const pid_t grandchild = pid_t(r.stdoutBytes.trimmed().toInt(&isNumber));
    ASSERT_TRUE(isNumber && grandchild > 0) << r.stdoutBytes.toStdString();
    EXPECT_TRUE(becomesGone(grandchild));
}

TEST(ProcessRunnerTest, TimeOutEndsAChildThatHonoursTermWithoutTheGracePeriod)
{
    ProcessRunner::Options o;
    o.program = "sleep";
    o.arguments = {"30"};
    o.timeoutMs = 200;
    o.graceMs = 10000;
    const auto r = ProcessRunner::run(o);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_LT(r.durationMs, o.graceMs);
}

TEST(ProcessRunnerTest, ANormalExitLeavesBackgroundDescendantsAlone)
{
    // The background child holds the output pipe open; the run still ends
    // with its parent and does not kill it.
    const auto r = ProcessRunner::run(shell("sleep 300 & echo $!"));
    ASSERT_TRUE(r.ok());
    EXPECT_LT(r.durationMs, 120000); // not the background child's 300 s
    const pid_t background = pid_t(r.stdoutBytes.trimmed().toInt());
    ASSERT_GT(background, 0);
    const bool gone = isGone(background);
    EXPECT_FALSE(gone);
    if (!gone)
        ::kill(background, SIGKILL);
}

// Nomlet killed outright (SIGKILL, a crash): its children and theirs go too.
TEST_F(ProcessRunnerInHome, ChildrenAndTheirChildrenDieWithTheProgram)
{
    const QString pids = home.root() + "/pids";
    QProcess parent;
    parent.start(QStringLiteral(NOMLET_HELPER_DIR "/child_starter"), {pids});
    ASSERT_TRUE(parent.waitForStarted());
    for (int i = 0; i < 6000 && !QFile::exists(pids); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QFile file(pids);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    ::kill(pid_t(parent.processId()), SIGKILL);
    parent.waitForFinished();
    for (const QByteArray& line : lines) {
        const pid_t pid = pid_t(line.toInt());
        ASSERT_GT(pid, 0);
        endUnlessGone(pid);
    }
}

TEST(ProcessRunnerTest, AddressSpaceIsCappedWhenAsked)
{
    auto o = shell("ulimit -v");
    o.maxAddressSpace = qint64(512) << 20;
    const auto limited = ProcessRunner::run(o);
    ASSERT_TRUE(limited.ok());
    EXPECT_EQ(limited.stdoutBytes.trimmed(), "524288"); // KiB
    // Beyond the cap an allocation fails instead of growing.
    auto big = shell("exec python3 -c 'bytearray(1 << 30)'");
    big.maxAddressSpace = qint64(512) << 20;
    const auto refused = ProcessRunner::run(big);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.stderrBytes.contains("MemoryError")) << refused.stderrBytes.constData();
    // Without a cap nothing changes.
    EXPECT_EQ(ProcessRunner::run(shell("ulimit -v")).stdoutBytes.trimmed(), "unlimited");
}

TEST(ProcessRunnerTest, MemoryKeptPastTheBoundKillsTheWholeSession)
{
    // Two processes keep 96 MB each: together past a 160 MB bound, each
    // alone within it.
    auto o = shell("python3 -c 'import time; b = bytearray(b\"x\") * (96 << 20); time.sleep(30)' & "
                   "exec python3 -c 'import time; b = bytearray(b\"x\") * (96 << 20); print(1, flush=True); time.sleep(30)'");
    o.maxResident = qint64(160) << 20;
    const auto r = ProcessRunner::run(o);
    EXPECT_TRUE(r.overMemory);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.timedOut);
    // Within the bound nothing happens; a mapping that is never touched does not count.
    auto mapped = shell("exec python3 -c 'import mmap; m = mmap.mmap(-1, 4 << 30); print(len(m))'");
    mapped.maxResident = qint64(160) << 20;
    const auto fine = ProcessRunner::run(mapped);
    EXPECT_TRUE(fine.ok()) << fine.stderrBytes.constData();
    EXPECT_FALSE(fine.overMemory);
}

// Threads and CPU time are bounded for everything the program started,
// in a session of its own too: at a bound the whole lot is killed.
TEST(ProcessRunnerTest, ThreadsAndCpuTimeOfEverythingItStartedAreBounded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pids = dir.filePath("kacaklar");
    auto many = shell("for i in $(seq 60); do setsid sleep 300 & echo $! >> '" + pids + "'; done; wait", 30000);
    many.maxTasks = 20;
    const auto crowd = ProcessRunner::run(many);
    EXPECT_TRUE(crowd.overTasks);
    EXPECT_FALSE(crowd.ok());
    EXPECT_FALSE(crowd.timedOut);
    QFile file(pids);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const pid_t pid = pid_t(line.toInt());
        if (pid > 0)
            endUnlessGone(pid);
    }

    auto spin = shell("setsid sh -c 'while :; do :; done' & wait", 60000);
    spin.maxCpuMs = 1000;
    const auto spun = ProcessRunner::run(spin);
    EXPECT_TRUE(spun.overCpu);
    EXPECT_FALSE(spun.timedOut);

    // Within the bounds nothing happens.
    auto fine = shell("sleep 0.3; echo ok");
    fine.maxTasks = 20;
    fine.maxCpuMs = 5000;
    const auto ok = ProcessRunner::run(fine);
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.stdoutBytes, "ok\n");
}

TEST(ProcessRunnerTest, RunsOnAThreadWithoutAnEventLoop)
{
    ProcessRunner::Result r;
    std::thread worker([&] { r = ProcessRunner::run(shell("echo from-thread")); });
    worker.join();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.stdoutBytes, "from-thread\n");
}

} // namespace
