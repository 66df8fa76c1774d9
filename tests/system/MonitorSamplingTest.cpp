/*
 * Checks the figures that SystemMonitor and ProcFs derive from fixture /proc and /sys trees, and a
 * few against the real machine. The sampling tests work on a copy of the proc tree: swapping in
 * the next state and moving a hand-set clock between ticks gives rates that can be worked out
 * exactly. Order matters there, because a tick is measured against the one before it. The start
 * and stop test instead lets the monitor sample by itself and counts its changed signals.
 */
#include "system/ProcFs.h"
#include "system/SystemMonitor.h"
#include "system/VolumeInfo.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "FixtureTree.h"
#include "SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <unistd.h>

namespace {

// The two Firefox entries differ in pid, scope and start time, so the test can tell whether two
// instances are kept apart. Those with an empty scope have to be matched to their processes
// without one.
QList<RunningApp> fixtureApps()
{
    return {
        {100, "Firefox", "app-gnome-firefox_firefox-1111.scope", 5000},
        {200, "xterm", "", 6000},
        {300, "GIMP", "", 7000},
        {400, "Firefox", "app-gnome-firefox_firefox-2222.scope", 8000},
        {900, "", "", 9000}, // gone: listed with nothing
    };
}

// Gives null if no entry has the pid. The pointer goes into `loads`, so it holds only while that
// list lives unchanged.
const AppLoad* loadOf(const QList<AppLoad>& loads, int pid)
{
    for (const AppLoad& l : loads) {
        if (l.app.pid == pid)
            return &l;
    }
    return nullptr;
}

class Sampling : public HomeTest {
protected:
    void SetUp() override
    {
        proc = home.root() + "/proc";
        // A failed copy is fatal here, which keeps the test body from running on a half-made tree.
        ASSERT_TRUE(fixture::copyTree("proc-1", proc));
    }
    QString proc;
};

} // namespace

TEST_F(Sampling, TwoTicksOfTheFixtureMachine)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    SystemMonitor monitor(ProcFs(proc, fixture::data("sys-laptop")), fixtureApps, home.root());
    // Seconds, moved by hand: the rates below divide by exactly 1.5, however long the test really
    // takes.
    double now = 1000;
    monitor.setClock([&] { return now; });

    monitor.tickAndWait();
    // CPU and network figures are differences between two samples, so the first tick has nothing
    // to compare with and gives 0.
    EXPECT_EQ(monitor.cpu(), 0);
    EXPECT_EQ(monitor.netDown(), 0);
    EXPECT_EQ(monitor.netUp(), 0);
    EXPECT_DOUBLE_EQ(monitor.memory(), 10000000.0 / 16000000.0); // (MemTotal − MemAvailable) / MemTotal
    EXPECT_EQ(monitor.pressure(), 1);
    EXPECT_EQ(monitor.memoryHistory().size(), 1);
    EXPECT_EQ(monitor.battery(), std::optional<int>(100)); // 104 % of a worn battery
    EXPECT_TRUE(monitor.charging());
    const auto [total, free] = VolumeInfo::volume(home.root());
    EXPECT_EQ(monitor.diskTotal(), total);
    EXPECT_GT(monitor.diskFreeAtOpen(), 0);
    EXPECT_EQ(loadOf(monitor.apps(), 100)->cpu, 0); // no previous sample yet

    ASSERT_TRUE(fixture::copyTree("proc-2", proc));
    now += 1.5;
    // Measured against the first tick: 820 busy ticks out of 1720 in total, a CPU share of about
    // 0.477.
    monitor.tickAndWait();
    // busy: user nice system irq softirq steal; total adds idle and iowait.
    EXPECT_DOUBLE_EQ(monitor.cpu(), double(2205 - 1385) / double(11305 - 9585));
    EXPECT_DOUBLE_EQ(monitor.netDown(), 2000000); // 3,000,000 bytes in 1.5 s; the loopback not counted
    EXPECT_EQ(monitor.netUp(), 0);
    EXPECT_EQ(SystemMonitor::speed(monitor.netDown()), "2 MB/s");
    // The 0 of the first tick is stored as a sample too, so the history already has two entries.
    EXPECT_EQ(monitor.netHistory(), (QList<double>{0, 2000000}));

    const QList<AppLoad>& apps = monitor.apps();
    ASSERT_EQ(apps.size(), 5);
    // Largest memory first; the app that is gone comes last with nothing.
    EXPECT_EQ(apps[0].app.pid, 300);
    EXPECT_EQ(apps.last().app.pid, 900);
    // An app without a name is shown as a question mark, and it counts as one part even though no
    // process was found.
    EXPECT_EQ(apps.last().name, "?");
    EXPECT_EQ(apps.last().memory, 0u);
    EXPECT_EQ(apps.last().parts, 1);

    const AppLoad* fox = loadOf(apps, 100);
    // The fixture counts in KiB, the monitor in bytes: 600000 KiB are 614,400,000 bytes. `main`
    // leaves out the second process's 200000 KiB.
    EXPECT_EQ(fox->memory, (400000u + 200000u) * 1024);
    EXPECT_EQ(fox->main, 400000u * 1024);
    EXPECT_EQ(fox->parts, 2);
    // 1.5 s of CPU in 1.5 s; pid 101 now belongs to a younger process and adds nothing.
    EXPECT_NEAR(fox->cpu, 100.0, 1e-9);
    // A second instance keeps its own processes.
    EXPECT_EQ(loadOf(apps, 400)->memory, 100000u * 1024);
    EXPECT_EQ(loadOf(apps, 400)->parts, 1);
    // The app started from the terminal takes its own subtree.
    const AppLoad* gimp = loadOf(apps, 300);
    EXPECT_EQ(gimp->memory, (900000u + 1000u) * 1024);
    EXPECT_EQ(gimp->parts, 2);
    // 200 stands for 3 s of CPU time within 1.5 s: the figure is per core, so it can pass 100.
    EXPECT_NEAR(gimp->cpu, 200.0, 1e-9);
    const AppLoad* term = loadOf(apps, 200);
    const quint64 page = quint64(::sysconf(_SC_PAGESIZE));
    // Two of the three processes are counted in pages and one in KiB. The page size is asked of
    // the system because it differs between machines; with 4096 bytes the sum is 109,568,000.
    EXPECT_EQ(term->memory, 25000 * page + 1000 * page + 3000u * 1024); // resident size without smaps_rollup
    EXPECT_EQ(term->parts, 3);

    // A counter that went backwards gives 0, not a negative rate.
    ASSERT_TRUE(fixture::copyTree("proc-3", proc));
    now += 1.5;
    monitor.tickAndWait();
    EXPECT_EQ(monitor.netDown(), 0);
    EXPECT_EQ(monitor.cpu(), 0); // counters did not grow

    // With the three ticks above this makes 64 samples. The histories hold 60, so the oldest four
    // drop out, among them the second with its 2 MB/s.
    for (int i = 0; i < 61; ++i) {
        now += 1.5;
        monitor.tickAndWait();
    }
    for (const QList<double>* h : {&monitor.memoryHistory(), &monitor.cpuHistory(), &monitor.diskFreeHistory(),
                                   &monitor.netHistory()})
        EXPECT_EQ(h->size(), 60);
    EXPECT_EQ(monitor.netHistory().first(), 0); // the 2 MB/s sample is gone
}

TEST_F(Sampling, PressureLevels)
{
    // The ten-second average decides: 9.99 stays at level 1 and 10.00 on the "some" line gives 2,
    // while an avg60 of 30.00 changes nothing. A missing "full" line is accepted. Level 0 means
    // that no figure could be read, which is not the same as the calm level 1.
    const struct {
        const char* text;
        int level;
    } cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", 1},
        {"some avg10=9.99 avg60=30.00 avg300=0.00 total=0\nfull avg10=9.99 avg60=0.00 avg300=0.00 total=0\n", 1},
        {"some avg10=10.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=2.00 avg60=0.00 avg300=0.00 total=0\n", 2},
        {"some avg10=40.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=10.00 avg60=0.00 avg300=0.00 total=0\n", 4},
        {"some avg10=1.00 avg60=0.00 avg300=0.00 total=0\n", 1},
        {"garbage\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        testfiles::write(proc + "/pressure/memory", c.text);
        EXPECT_EQ(ProcFs(proc).pressureLevel(), c.level) << c.text;
    }
    QFile::remove(proc + "/pressure/memory");
    EXPECT_EQ(ProcFs(proc).pressureLevel(), 0);
}

TEST(Battery, OnlyTheMachinesOwnAndClamped)
{
    using State = std::pair<std::optional<int>, bool>;
    // The proc root does not exist in these checks, so the battery state must come from the sys
    // tree alone. A missing sys tree reads as no battery and not charging, not as a failure.
    EXPECT_EQ(ProcFs("/nonexistent", fixture::data("sys-laptop")).batteryState(), State(100, true));
    EXPECT_EQ(ProcFs("/nonexistent", fixture::data("sys-desktop")).batteryState(), State(std::nullopt, false));
    EXPECT_EQ(ProcFs("/nonexistent", fixture::data("sys-energy")).batteryState(), State(75, false));
    EXPECT_EQ(ProcFs("/nonexistent", "/nonexistent").batteryState(), State(std::nullopt, false));
}

TEST(Speed, Texts)
{
    TestHome home;
    const struct {
        double rate;
        const char* en;
        const char* tr;
    } cases[] = {
        {0, "0 KB/s", "0 KB/sn"},
        {999, "0 KB/s", "0 KB/sn"},
        {1000, "1 KB/s", "1 KB/sn"},
        {999499, "999 KB/s", "999 KB/sn"},
        {1000000, "1 MB/s", "1 MB/sn"},
        {2500000, "2.5 MB/s", "2,5 MB/sn"},
    };
    // Units are decimal and a rate below 1000 is cut to 0, not rounded up to 1 KB. Switching the
    // language between two calls shows that it is read anew for each text.
    for (const auto& c : cases) {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        EXPECT_EQ(SystemMonitor::speed(c.rate), c.en);
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
        EXPECT_EQ(SystemMonitor::speed(c.rate), c.tr);
    }
}

// The real machine: memory in use as free computes it.
TEST(RealMachine, MemoryAgreesWithFree)
{
    QProcess p;
    p.start("free", {"-b"});
    // Also false when the program could not be started, so a machine without it skips the test.
    if (!p.waitForFinished(10000))
        GTEST_SKIP() << "free is not available";
    // The second line is the memory row. simplified() shrinks the column padding to single spaces,
    // so that splitting gives the label at 0, the total at 1 and the available memory at 6.
    const QStringList mem = QString::fromUtf8(p.readAllStandardOutput()).split('\n').value(1).simplified().split(' ');
    ASSERT_GE(mem.size(), 7);
    const double total = mem[1].toDouble();
    const double available = mem[6].toDouble();
    // The two readings are taken at different moments, hence the tolerance of two percentage
    // points.
    EXPECT_NEAR(ProcFs().memoryUsed(), (total - available) / total, 0.02);
    EXPECT_GT(ProcFs().memoryTotal(), 0u);

    // The test's own process is sure to exist, and its user id is known.
    const auto self = ProcFs().process(::getpid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->uid, ::getuid());
    EXPECT_GT(ProcFs().footprint(::getpid()), 0u);
    EXPECT_TRUE(ProcFs().cpuTicks().has_value());
}

// Start samples at once; a stop keeps what was shown, and the next start
// adds one sample at once to the same histories.
TEST_F(Sampling, StopAndStartKeepTheHistories)
{
    SystemMonitor monitor(ProcFs(proc, fixture::data("sys-desktop")), [] { return QList<RunningApp>{}; },
                          home.root());
    int published = 0;
    QObject::connect(&monitor, &SystemMonitor::changed, [&] { ++published; });
    // `count` is the total since the test began, not the number of new signals, so the second
    // start waits for 2. After 10 s it gives up and leaves the failure to the size checks.
    const auto waitFor = [&](int count) {
        QElapsedTimer timer;
        timer.start();
        while (published < count && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    monitor.start();
    EXPECT_TRUE(monitor.isStarted());
    waitFor(1);
    // Stopped right after the first signal, before a timed sample can add a second entry.
    monitor.stop();
    EXPECT_FALSE(monitor.isStarted());
    EXPECT_EQ(monitor.memoryHistory().size(), 1);
    EXPECT_EQ(monitor.battery(), std::nullopt); // only a mouse's battery
    EXPECT_FALSE(monitor.charging());
    monitor.start();
    waitFor(2);
    monitor.stop();
    EXPECT_EQ(monitor.memoryHistory().size(), 2);
    EXPECT_EQ(monitor.diskFreeHistory().size(), 2);
}
