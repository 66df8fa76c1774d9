/*
 * Runs a DiskScanner over a small folder tree and checks what it shows before, during and after a
 * scan. A test starts scan() with a callback, then turns the Qt event loop in waitFor() until
 * scanning has ended or the callback has stored its report. The fixture's file count ties the
 * tests together: a full scan of the fake tree must give 3201, a cancelled one less.
 */
#include "system/DiskScanner.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace testfiles;

namespace {

// Events are processed while waiting, since a plain sleep would hold up work queued for this
// thread. The condition is asked once more at the end, so one met in the last round still counts
// after the time is up.
bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class ScannerTest : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        fake = home.root() + "/fake";
        // 3200 files here and one in Downloads make the 3201 that the tests expect; change them
        // together.
        for (int i = 0; i < 3200; ++i)
            write(fake + "/Documents/f" + QString::number(i), "abc");
        write(fake + "/Downloads/d", "d");
    }
    QString fake;
};

} // namespace

TEST_F(ScannerTest, OneScanAtATime)
{
    DiskScanner scanner([this] { return DiskScan::layoutFor(fake); });
    int first = 0, second = 0;
    scanner.scan([&](const DiskReport& r) {
        ++first;
        EXPECT_EQ(r.scannedFiles, 3201);
    });
    EXPECT_TRUE(scanner.scanning());
    EXPECT_EQ(scanner.status(), "Scanning...");
    EXPECT_EQ(scanner.liveFiles(), 0);
    // A request made during a scan is dropped together with its callback, not queued, so `second`
    // stays 0.
    scanner.scan([&](const DiskReport&) { ++second; });
    ASSERT_TRUE(waitFor([&] { return !scanner.scanning(); }));
    // One more round of events, so that a late extra callback would be counted before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(scanner.wasCancelled());
    EXPECT_TRUE(scanner.status().isEmpty());
    ASSERT_TRUE(scanner.report().has_value());
    // The live figures stay until the next scan.
    EXPECT_EQ(scanner.liveFiles(), 3201);
    EXPECT_DOUBLE_EQ(scanner.liveFraction(), 1.0);
    EXPECT_EQ(scanner.total(), scanner.report()->total);

    // While a second scan runs the first report stays.
    const QUuid firstFinding = scanner.report()->findings.value(0).id;
    scanner.scan();
    EXPECT_EQ(scanner.report()->findings.value(0).id, firstFinding);
    EXPECT_EQ(scanner.liveFiles(), 0);
    ASSERT_TRUE(waitFor([&] { return !scanner.scanning(); }));
    EXPECT_NE(scanner.report()->findings.value(0).id, firstFinding);
}

TEST_F(ScannerTest, CancelEndsTheScanWithAPartialReport)
{
    DiskScanner scanner([this] { return DiskScan::layoutFor(fake); });
    std::optional<DiskReport> got;
    scanner.scan([&](const DiskReport& r) { got = r; });
    // Cancelled before this test has processed an event. The callback must still come, or the wait
    // below would run out.
    scanner.cancel();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_FALSE(scanner.scanning());
    EXPECT_TRUE(scanner.wasCancelled());
    EXPECT_TRUE(scanner.status().isEmpty());
    EXPECT_LT(got->scannedFiles, 3201);

    // A cancel while idle does not reach the next scan.
    scanner.cancel();
    got.reset();
    scanner.scan([&](const DiskReport& r) { got = r; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_FALSE(scanner.wasCancelled());
    EXPECT_EQ(got->scannedFiles, 3201);
}

TEST_F(ScannerTest, DefaultLayoutIsTheUsersFolders)
{
    write(home.home() + "/Documents/mine.txt", "m");
    DiskScanner scanner;
    EXPECT_GT(scanner.total(), 0);
    std::optional<DiskReport> got;
    QStringList texts;
    // Connected before the scan starts so that early texts are not missed; repeats are stored
    // once.
    QObject::connect(&scanner, &DiskScanner::changed, [&] {
        if (!scanner.status().isEmpty() && !texts.contains(scanner.status()))
            texts << scanner.status();
    });
    scanner.scan([&](const DiskReport& r) { got = r; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->scannedFiles, 1);
    // Caches is announced too, although the one file counted lies in Documents.
    EXPECT_TRUE(texts.contains("Looking at: Documents"));
    EXPECT_TRUE(texts.contains("Looking at: Caches"));
}
