/*
 * Tests the watcher that turns memory pressure, memory use and app loads into alerts and reports.
 * The fixture gives it a private copy of a recorded process table, a list of apps and a clock, all
 * of which a test can change between calls. Alert tests pass made-up loads straight to the strain
 * check and collect what the callback receives. The others rewrite files of the copied table, move
 * the clock and look at the next snapshot or report.
 */
#include "system/SystemWatch.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "FixtureTree.h"
#include "SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>

namespace {

AppLoad load(const QString& name, quint64 memory, double cpu)
{
    AppLoad l;
    l.name = name;
    l.app.name = name;
    l.memory = memory;
    l.cpu = cpu;
    return l;
}

struct Alert {
    double used;
    std::optional<AppLoad> heaviest;
};

// A watcher on the fixture machine whose clocks and alerts the test holds.
class Watch : public HomeTest {
protected:
    // The table is copied before the watcher is built on it. The lambdas read the fixture's fields
    // at call time, so a test that changes the apps or the time affects the existing watcher.
    void SetUp() override
    {
        proc = home.root() + "/proc";
        ASSERT_TRUE(fixture::copyTree("proc-1", proc));
        watch = std::make_unique<SystemWatch>(ProcFs(proc), [this] { return apps; });
        watch->setClocks([this] { return now; }, [this] { return now; });
        watch->onStrain = [this](double used, std::optional<AppLoad> heaviest) { alerts.push_back({used, heaviest}); };
    }
    // Runs one strain check at time t, then pumps the event loop so that an alert delivered
    // through it is in the list before the test looks.
    void checkAt(double t, int level, double used, const QList<AppLoad>& loads)
    {
        now = t;
        watch->strainCheck(used, level, loads);
        QCoreApplication::processEvents();
    }

    QString proc;
    // Both clocks of the watcher return this value, so they move together.
    double now = 1e6;
    QList<RunningApp> apps = {{100, "Firefox", "app-gnome-firefox_firefox-1111.scope", 5000},
                              {200, "xterm", "", 6000},
                              {300, "GIMP", "", 7000}};
    std::unique_ptr<SystemWatch> watch;
    std::vector<Alert> alerts;
};

} // namespace

TEST_F(Watch, WhatCountsAsStrained)
{
    // Each limit is strict: 0.95 of memory and 150 % CPU are still calm, and the smallest step
    // above either is strained. Level 2 is enough by itself, while level 0 does not count as
    // strain.
    const struct {
        const char* name;
        int level;
        double used;
        double cpu;
        bool strained;
    } cases[] = {
        {"calm", 1, 0.5, 10, false},
        {"pressure warning", 2, 0.5, 10, true},
        {"pressure unreadable", 0, 0.5, 10, false},
        {"memory exactly 0.95", 1, 0.95, 10, false},
        {"memory above 0.95", 1, 0.9501, 10, true},
        {"an app at exactly 150 %", 1, 0.5, 150, false},
        {"an app above 150 %", 1, 0.5, 150.01, true},
    };
    for (const auto& c : cases) {
        // A new watcher for each case starts its count at zero, so one check leaves exactly 0 or
        // 1.
        SystemWatch fresh(ProcFs(proc), [] { return QList<RunningApp>{}; });
        fresh.strainCheck(c.used, c.level, {load("A", 1, c.cpu)});
        EXPECT_EQ(fresh.strainedChecks(), c.strained ? 1 : 0) << c.name;
    }
}

TEST_F(Watch, AlertOnTheSecondStrainedCheckThenQuiet)
{
    const QList<AppLoad> calmApps = {load("Big", 900, 10), load("Small", 100, 20)};
    const double t0 = now;
    checkAt(t0, 2, 0.5, calmApps);
    checkAt(t0 + 20, 1, 0.5, calmApps); // calm: the count starts again
    checkAt(t0 + 40, 2, 0.5, calmApps);
    EXPECT_TRUE(alerts.empty());
    // The second strained check in a row, after the one at 40 s, raises the alert and sets the
    // count back to 0.
    checkAt(t0 + 60, 2, 0.5, calmApps);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].used, 0.5);
    ASSERT_TRUE(alerts[0].heaviest.has_value());
    EXPECT_EQ(alerts[0].heaviest->name, "Big"); // no hot app: the largest
    EXPECT_EQ(watch->strainedChecks(), 0);

    // Within the quiet period strained checks keep counting but say nothing;
    // the first one after it alerts at once.
    checkAt(t0 + 80, 2, 0.5, calmApps);
    checkAt(t0 + 100, 2, 0.5, calmApps);
    // Exactly 1800 s after the alert is still quiet. The count has reached 3 by now, so the check
    // half a second later alerts without needing a second one.
    checkAt(t0 + 60 + 1800, 2, 0.5, calmApps);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(watch->strainedChecks(), 3);
    checkAt(t0 + 60 + 1800.5, 2, 0.5, calmApps);
    EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(Watch, HeaviestIsTheHotAppOrNone)
{
    // The loads are in descending order of memory. Hot at 160 % is chosen over Hotter at 300 %
    // because it comes first among those above 150 %; Big uses more memory but is not hot.
    const QList<AppLoad> loads = {load("Big", 900, 10), load("Hot", 100, 160), load("Hotter", 50, 300)};
    checkAt(now, 1, 0.5, loads);
    checkAt(now + 20, 1, 0.5, loads);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].heaviest->name, "Hot"); // the first hot one, by memory

    SystemWatch empty(ProcFs(proc), [] { return QList<RunningApp>{}; });
    std::vector<Alert> got;
    empty.onStrain = [&](double used, std::optional<AppLoad> h) { got.push_back({used, h}); };
    // With no loads the alert still comes, only without an app to name.
    empty.strainCheck(0.97, 4, {});
    empty.strainCheck(0.97, 4, {});
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].heaviest.has_value());
}

TEST(Relief, AlertsAndTheirTexts)
{
    TestHome home;
    // An offer to quit needs more than 300000000 bytes or more than 100 % CPU; at both limits
    // exactly there is only the general advice. The sizes use binary units: 300000001 / 1048576
    // gives 286 MB. The 100.5 % case passes the limit yet is shown as 100 %.
    const struct {
        const char* name;
        std::optional<AppLoad> heaviest;
        bool quit;
        const char* en;
        const char* tr;
    } cases[] = {
        {"no app", std::nullopt, false,
         "Your computer is struggling a bit (memory 87%). Closing unused tabs would help.",
         "Bilgisayarın biraz zorlanıyor (hafıza %87). Kullanmadığın sekmeleri kapatmak iyi gelir."},
        {"at both limits", load("Firefox", 300000000, 100), false,
         "Your computer is struggling a bit (memory 87%). Closing unused tabs would help.",
         "Bilgisayarın biraz zorlanıyor (hafıza %87). Kullanmadığın sekmeleri kapatmak iyi gelir."},
        {"memory over", load("Firefox", 300000001, 100), true,
         "Your computer is lagging! Firefox is the heaviest (286 MB of memory). Want me to close it? Click.",
         "Bilgisayarın kasıyor! En çok Firefox yoruyor (286 MB hafıza). Kapatayım mı? Tıkla."},
        {"CPU over", load("GIMP", 5000, 100.5), true,
         "Your computer is lagging! GIMP is the heaviest (100% CPU). Want me to close it? Click.",
         "Bilgisayarın kasıyor! En çok GIMP yoruyor (işlemcinin %100'ini). Kapatayım mı? Tıkla."},
    };
    for (const auto& c : cases) {
        // The language must be set before each call, since the text is made in the language stored
        // at that moment.
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        const SystemWatch::Relief en = SystemWatch::relief(0.873, c.heaviest);
        EXPECT_EQ(en.offersQuit, c.quit) << c.name;
        EXPECT_EQ(en.text, c.en) << c.name;
        EXPECT_EQ(en.seconds, c.quit ? 14 : 8) << c.name;
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
        EXPECT_EQ(SystemWatch::relief(0.873, c.heaviest).text, c.tr) << c.name;
    }
}

TEST_F(Watch, ReportInTurkish)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); // the report is Turkish whatever the language
    const QStringList lines = watch->report().split('\n');
    // Two heading lines and one line for each of the three apps, with no line break after the
    // last.
    ASSERT_EQ(lines.size(), 5);
    // MemTotal 16,000,000 kB is 15.26 GiB; (MemTotal − MemAvailable) / MemTotal is 62.5 %.
    EXPECT_EQ(lines[0], "Hafıza: %62 dolu (15 GB toplam), Linux hafıza baskısı: normal.");
    EXPECT_EQ(lines[1], "En çok hafıza kullanan uygulamalar:");
    EXPECT_EQ(lines[2], "- GIMP: 880 MB hafıza, işlemci %0");
    // 600000 kB / 1024 is 585.9, shown as 586. The CPU figure after the percent sign is left open.
    EXPECT_TRUE(lines[3].startsWith("- Firefox: 586 MB hafıza, işlemci %")) << lines[3].toStdString();

    // The pressure word follows the avg10 figures: 50 under "some" gives the warning, 20 under
    // "full" the critical word, and an empty file counts as normal.
    const struct {
        const char* psi;
        const char* word;
    } words[] = {
        {"some avg10=50.00 avg60=0 avg300=0 total=0\nfull avg10=0.00 avg60=0 avg300=0 total=0\n", "uyarı"},
        {"some avg10=50.00 avg60=0 avg300=0 total=0\nfull avg10=20.00 avg60=0 avg300=0 total=0\n", "kritik"},
        {"", "normal"},
    };
    apps.clear();
    for (const auto& w : words) {
        testfiles::write(proc + "/pressure/memory", w.psi);
        const QString text = watch->report();
        EXPECT_TRUE(text.startsWith("Hafıza: %62 dolu (15 GB toplam), Linux hafıza baskısı: " + QString(w.word) + "."));
        EXPECT_TRUE(text.endsWith("En çok hafıza kullanan uygulamalar:\n")); // no apps: the heading and its line break
    }
    for (int i = 0; i < 10; ++i)
        apps << RunningApp{100 + i, "App", "", 0};
    // Ten apps are offered, but the report stops at six below its two heading lines.
    EXPECT_EQ(watch->report().split('\n').size(), 2 + 6);
}

TEST_F(Watch, StartPrimesTheCpuHistory)
{
    watch->start();
    EXPECT_TRUE(watch->isStarted());
    // Without this wait the priming snapshot could read the second table, and there would be no
    // difference to compute a rate from.
    watch->waitUntilIdle(); // the priming snapshot has read proc-1
    ASSERT_TRUE(fixture::copyTree("proc-2", proc));
    now += 1.5;
    const QList<AppLoad> loads = watch->snapshot(); // after the priming one
    ASSERT_EQ(loads.size(), 3);
    // 200 % over the 1.5 s that the clock moved means 3 s of CPU time, two cores fully busy.
    EXPECT_NEAR(loads[0].cpu, 200.0, 1e-9); // GIMP
    watch->stop();
    EXPECT_FALSE(watch->isStarted());
    watch->stop();

    // The first snapshot of a watcher has no rates.
    SystemWatch fresh(ProcFs(proc), [this] { return apps; });
    // A rate needs two readings, so the first snapshot reports 0 for each app.
    for (const AppLoad& l : fresh.snapshot())
        EXPECT_EQ(l.cpu, 0);
    EXPECT_EQ(SystemWatch::size(1536), "1.5 KB");
}

// Without a list of its own the watcher finds the apps in the same reading
// of the process table: one per app unit, each with its unit's processes.
TEST_F(Watch, DefaultAppsAreTheAppUnits)
{
    // The braces matter: with parentheses this line would declare a function that takes a ProcFs
    // named proc.
    SystemWatch own{ProcFs(proc)};
    const QList<AppLoad> loads = own.snapshot();
    ASSERT_EQ(loads.size(), 2);
    EXPECT_EQ(loads[0].app.pid, 100);
    EXPECT_EQ(loads[0].name, "firefox_firefox");
    // The unit's two processes are added up, and kB become bytes: 600000 * 1024 = 614400000.
    EXPECT_EQ(loads[0].memory, (400000u + 200000u) * 1024);
    EXPECT_EQ(loads[0].parts, 2);
    EXPECT_EQ(loads[1].app.pid, 400);
    EXPECT_EQ(loads[1].parts, 1);
}

// A process keeps its unit: it is read once per process (pid and start
// time). Its footprint is read again only after a while: sooner once it ran.
TEST_F(Watch, UnitsAreReadOncePerProcessFootprintsAgainAfterAWhile)
{
    SystemWatch own{ProcFs(proc)};
    own.setClocks([this] { return now; }, [this] { return now; });
    // Every call takes a new snapshot, so each use below is also a reading that can refresh what
    // the watcher remembers.
    const auto firefox = [&] {
        for (const AppLoad& l : own.snapshot())
            if (l.app.pid == 100)
                return std::optional<AppLoad>(l);
        return std::optional<AppLoad>();
    };
    // A failed ASSERT here leaves only the lambda, and the test itself goes on.
    const auto write = [&](const QString& file, const QByteArray& text) {
        QFile f(proc + "/100/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // %1 is the user CPU time and %2 the start time, both in clock ticks. Raising the first makes
    // the process look as if it ran; changing the second makes it a new process.
    const QByteArray stat = "100 (firefox) S 1 100 100 0 -1 4194304 0 0 0 0 %1 50 0 0 20 0 1 0 %2 1000000 100 0 0 0 0 0 "
                            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const auto statWith = [&](int utime, int start) {
        return QString::fromLatin1(stat).arg(utime).arg(start).toLatin1();
    };
    ASSERT_TRUE(firefox());
    EXPECT_EQ(firefox()->memory, (400000u + 200000u) * 1024);

    // Moved to another unit and grown, while it sleeps: nothing changes yet.
    write("cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app-gnome-other-2222.scope\n");
    write("smaps_rollup", "Pss:              500000 kB\n");
    now += 1.5;
    ASSERT_TRUE(firefox());
    EXPECT_EQ(firefox()->memory, (400000u + 200000u) * 1024);
    // Once it ran, its footprint is read again three seconds after the last time.
    write("stat", statWith(400, 5000));
    now += 1;
    EXPECT_EQ(firefox()->memory, (400000u + 200000u) * 1024);
    // The footprint was first read at 0 s. At 2.5 s the old value still holds; now, at 3 s, the
    // new one is read.
    now += 0.5;
    EXPECT_EQ(firefox()->memory, (500000u + 200000u) * 1024);
    EXPECT_EQ(firefox()->name, "firefox_firefox");
    // Asleep, it is read again after ten seconds.
    write("smaps_rollup", "Pss:              450000 kB\n");
    // Five seconds after that reading would be enough for a process that ran, but its CPU time has
    // not moved, so the ten-second wait applies.
    now += 5;
    EXPECT_EQ(firefox()->memory, (500000u + 200000u) * 1024);
    now += 10;
    EXPECT_EQ(firefox()->memory, (450000u + 200000u) * 1024);

    // The same pid started anew is another process, in its own unit.
    write("stat", statWith(400, 9000));
    now += 1.5;
    const QList<AppLoad> loads = own.snapshot();
    // The cgroup file rewritten earlier takes effect only now. The name is the middle of the unit:
    // "app-gnome-other-2222.scope" gives "other".
    const bool other = std::any_of(loads.begin(), loads.end(), [](const AppLoad& l) { return l.name == "other"; });
    EXPECT_TRUE(other);
}
