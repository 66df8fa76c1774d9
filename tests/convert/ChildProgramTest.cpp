#include "ConvertFixtures.h"

#include "convert/Workspace.h"
#include "privacy/Safety.h"

#include <QDir>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <csignal>

using namespace ConvertFixtures;

namespace {

// A private system temporary folder, so that what the converters' programs
// leave in it shows.
class ChildPrograms : public HomeTest {
protected:
    void SetUp() override
    {
        m_savedTmp = qgetenv("TMPDIR");
        m_tmp = home.root() + "/system-tmp";
        QDir().mkpath(m_tmp);
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
        setLanguage("en");
    }
    void TearDown() override
    {
        Workspace::capTime(0);
        if (m_savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
    }
    QStringList leftInTmp() const
    {
        return QDir(m_tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QString m_tmp;
    QByteArray m_savedTmp;
};

} // namespace

TEST_F(ChildPrograms, RunInTheirOwnTemporaryFolder)
{
    const QString work = home.root() + "/is";
    ProcessRunner::Options o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "ulimit -v; echo \"$TMPDIR\"; touch \"$TMPDIR/kalinti\""};
    const ProcessRunner::Result r = Workspace::run(o, work);
    ASSERT_TRUE(r.ok());
    // Address space is free: what counts is the memory kept.
    EXPECT_EQ(r.stdoutBytes, "unlimited\n" + (work + "/tmp\n").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(work + "/tmp")); // gone with what the program left

    // soffice makes its socket in /tmp whatever TMPDIR says: given the
    // folder it works in, a program's /tmp is the private folder as well.
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    const QString name = "kalinti-" + QUuid::createUuid().toString(QUuid::Id128);
    o.arguments = {"-c", "touch /tmp/" + name + " && ls " + work + "/girdi.txt"};
    ASSERT_TRUE(QDir().mkpath(work) && QFile(work + "/girdi.txt").open(QIODevice::WriteOnly));
    const ProcessRunner::Result own = Workspace::run(o, work + "/adim", work);
    EXPECT_TRUE(own.ok()) << own.stderrBytes.constData();
    EXPECT_FALSE(QFileInfo::exists("/tmp/" + name));
    EXPECT_FALSE(QFileInfo::exists(work + "/adim/tmp"));
}

// soffice, gs and ffmpeg: cut short, every converter says it took too long,
// and nothing of theirs is left in the temporary folder, cut short or not.
TEST_F(ChildPrograms, ATimeOutSaysSoAndLeavesNothingBehind)
{
    const QString rtf = home.write("Documents/not.rtf", "{\\rtf1\\ansi Merhaba.}");
    const QString doc = pdf(home.documents() + "/rapor.pdf", 3, false);
    const QString film = home.documents() + "/film.mp4";
    ASSERT_TRUE(run("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2",
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", film})
                    .ok());

    // Whole, a document conversion through soffice leaves nothing behind.
    const Converter::Report whole = Converter::convertNow({rtf}, "txt");
    EXPECT_EQ(whole.errors, QStringList());
    EXPECT_EQ(leftInTmp(), QStringList());

    Workspace::capTime(1);
    const struct {
        QString path;
        QString key;
    } cases[] = {{rtf, "pdf"}, {doc, "small"}, {film, "gif"}, {film, "small"}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.path + " " + c.key).toStdString());
        const Converter::Report cut = Converter::convertNow({c.path}, c.key);
        EXPECT_EQ(cut.outputs, QStringList());
        EXPECT_EQ(cut.errors, QStringList{QFileInfo(c.path).fileName() + ": The conversion took too long."});
        EXPECT_EQ(leftInTmp(), QStringList());
    }
}

// A hostile file that makes a program take 8 GB: the program, and the
// helper it left running in a group of its own, are killed past the bound,
// long before the 8 GB, and nothing of them is left.
TEST_F(ChildPrograms, AProgramTakingTooMuchMemoryIsKilledWithAllItStarted)
{
    ASSERT_LE(Workspace::maxResident(), Workspace::kMaxResident);
    ASSERT_GE(Workspace::maxResident(), qint64(1) << 30);
    const QString pids = home.root() + "/pids";
    // The helper sleeps in a group of its own; the program fills 8 GB a
    // quarter at a time, each touched, and would report each quarter.
    const QString script = QString(R"(
import os, subprocess, sys, time
helper = subprocess.Popen(["sleep", "300"], start_new_session=False, preexec_fn=os.setpgrp)
open(sys.argv[1], "w").write("%d %d\n" % (os.getpid(), helper.pid))
kept = []
for i in range(32):
    kept.append(bytearray(b"x") * (256 << 20))
    print(i, flush=True)
)");
    ProcessRunner::Options o;
    o.program = "python3";
    o.arguments = {"-c", script, pids};
    // Only a guard against a hang: the memory bound must end it, however
    // slowly a busy machine fills the memory (how soon: bench/convert).
    o.timeoutMs = 600000;
    const ProcessRunner::Result r = Workspace::run(o, home.root() + "/is");
    EXPECT_TRUE(r.overMemory);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.timedOut);
    // It got past 1 GB, not past the bound.
    const QList<QByteArray> quarters = r.stdoutBytes.trimmed().split('\n');
    EXPECT_GE(quarters.size(), 4);
    EXPECT_LE(qint64(quarters.size()) * (256 << 20), Workspace::maxResident());

    QFile file(pids);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> ids = file.readAll().trimmed().split(' ');
    ASSERT_EQ(ids.size(), 2);
    for (const QByteArray& id : ids) {
        const pid_t pid = pid_t(id.toInt());
        ASSERT_GT(pid, 0);
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            QFile stat(QString("/proc/%1/stat").arg(pid));
            gone = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
            if (!gone)
                QThread::msleep(20);
        }
        EXPECT_TRUE(gone) << "still running: " << pid;
        if (!gone)
            ::kill(pid, SIGKILL);
    }
}

// Where a user manager makes scopes (none runs here: a stand-in for
// systemd-run that writes down what it was asked and runs the program), a
// program runs in a scope of its own bounded to the same memory; where none
// answers, it runs as it is.
TEST_F(ChildPrograms, RunInABoundedScopeWhereTheUsersSystemdMakesThem)
{
    const QByteArray savedPath = qgetenv("PATH");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", savedPath);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qunsetenv("SCOPE_LOG");
    });
    const QString bin = home.home() + "/bin";
    const QString runtime = home.home() + "/run";
    const QString log = home.root() + "/scopes";
    QDir().mkpath(runtime);
    home.write("bin/systemd-run",
               "#!/bin/sh\necho \"$*\" >> \"$SCOPE_LOG\"\nwhile [ \"$1\" != -- ]; do shift; done\nshift\nexec \"$@\"\n");
    QFile::setPermissions(bin + "/systemd-run", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("SCOPE_LOG", QFile::encodeName(log));

    ProcessRunner::Options o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "echo in"};
    // No user manager (no private socket): no scope.
    EXPECT_EQ(Workspace::scopeTool(), QString());
    EXPECT_EQ(Workspace::run(o, home.root() + "/is").stdoutBytes, "in\n");
    EXPECT_FALSE(QFileInfo::exists(log));

    home.write("run/systemd/private", "");
    EXPECT_EQ(Workspace::scopeTool(), bin + "/systemd-run");
    const ProcessRunner::Result r = Workspace::run(o, home.root() + "/is");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.stdoutBytes, "in\n");
    QFile asked(log);
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = asked.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2); // the one probe, then the program
    EXPECT_EQ(lines[0], "--user --scope --quiet --collect -p MemoryMax=64M -- true");
    EXPECT_EQ(lines[1], "--user --scope --quiet --collect -p MemoryMax=" + QByteArray::number(Workspace::maxResident())
                            + " -p MemorySwapMax=0 -- /bin/sh -c echo in");
}
