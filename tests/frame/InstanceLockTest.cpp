/*
 * Runs the lock_probe helper as separate processes to check the rule of one running instance per
 * data folder. A probe that gets the lock prints HELD and keeps running; one that does not prints
 * an ALERT line with tab-separated fields and exits. The tests read that output and the exit code,
 * and change the settings or the data folder before a probe starts.
 */
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/stat.h>

namespace {

// Owns one helper process for the length of a test.
struct Probe {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    // A failed ASSERT leaves just this function, not the test, so callers go on to check held() or
    // finish().
    void start()
    {
        process->start(QStringLiteral(NOMLET_HELPER_DIR "/lock_probe"), {});
        ASSERT_TRUE(process->waitForStarted(5000));
    }
    // Waits for the probe to hold the lock.
    bool held()
    {
        // Output may arrive in pieces, so this waits until a whole line is there. The limit of 10
        // seconds applies to each wait for new data. A probe that ends without printing a line
        // gives false.
        while (!process->canReadLine()) {
            if (!process->waitForReadyRead(10000))
                return false;
        }
        return process->readLine().trimmed() == "HELD";
    }
    // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return void.
    int finish()
    {
        EXPECT_TRUE(process->waitForFinished(10000));
        return process->exitCode();
    }
    // A probe holding the lock does not end by itself, so it is killed and waited for here;
    // otherwise it could still hold the lock after its test.
    ~Probe()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

} // namespace

TEST_F(HomeTest, SecondInstanceShowsAlertInCurrentLanguageAndExitsZero)
{
    Probe first;
    first.start();
    // The second probe may start only after this, or the two would race for the lock.
    ASSERT_TRUE(first.held());

    const struct {
        const char* lang;
        const char* message;
        const char* button;
    } cases[] = {
        {"tr", "Zumbak zaten çalışıyor", "Tamam"},
        {"en", "The monster is already running", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        raw(Defaults::standard()).set("dil", QString::fromLatin1(c.lang));
        Defaults::standard().flush(); // the second instance reads the file
        Probe second;
        second.start();
        EXPECT_EQ(second.finish(), 0);
        const QString out = QString::fromUtf8(second.process->readAllStandardOutput());
        // The message is the second field and the button the last one. The tabs in the comparison
        // make sure that whole fields match.
        EXPECT_TRUE(out.startsWith(QStringLiteral("ALERT\t") + QString::fromUtf8(c.message) + '\t')) << out.toStdString();
        EXPECT_TRUE(out.trimmed().endsWith('\t' + QString::fromUtf8(c.button))) << out.toStdString();
        EXPECT_FALSE(out.contains("HELD"));
    }
    // The refused starts must not disturb the holder.
    EXPECT_EQ(first.process->state(), QProcess::Running);
}

TEST_F(HomeTest, LockIsFreeAtOnceAfterTheHolderIsKilled)
{
    Probe first;
    first.start();
    ASSERT_TRUE(first.held());
    ::kill(pid_t(first.process->processId()), SIGKILL);
    // The system drops the lock when the process ends, so the next probe has to wait for that.
    first.process->waitForFinished(5000);
    ASSERT_TRUE(QFile::exists(Paths::dataDir() + "/kilit")); // the file stays; the lock does not

    Probe next;
    next.start();
    EXPECT_TRUE(next.held());
}

TEST_F(HomeTest, UnusableDataFolderIsNotMistakenForAnotherInstance)
{
    // A file where the data folder should be.
    QDir().mkpath(QFileInfo(Paths::dataDir()).absolutePath());
    // A plain file at the folder's path makes it impossible to create the folder or a lock file in
    // it.
    QFile blocker(Paths::dataDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    raw(Defaults::standard()).set("dil", QStringLiteral("en"));

    Probe probe;
    probe.start();
    // 1 tells this failure apart from the 0 of a start that found another instance.
    EXPECT_EQ(probe.finish(), 1);
    const QString out = QString::fromUtf8(probe.process->readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("ALERT\tThe data folder can't be used\t")) << out.toStdString();
    EXPECT_TRUE(out.contains(Paths::dataDir())) << out.toStdString();
    EXPECT_TRUE(QFileInfo(Paths::dataDir()).isFile()); // left as it was
}

TEST_F(HomeTest, DataFolderAndLockFileArePrivate)
{
    Probe probe;
    probe.start();
    // Once the lock is held, both the folder and the lock file exist and can be examined.
    ASSERT_TRUE(probe.held());
    const auto mode = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // The mask keeps the set-id and sticky bits too, so the comparison is exact. If stat
        // fails, the zeroed structure gives 0, which matches neither expected mode.
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(Paths::dataDir()), 0700u);
    EXPECT_EQ(mode(Paths::dataDir() + "/kilit"), 0600u);
}
