// The disk section of the machine page over scans of fixture homes: its five
// states with their buttons, the rows of the findings and their buttons, and
// the trend row. Nothing in it touches a file.

#include "support/WidgetTestMain.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "system/DiskFigures.h"
#include "system/DiskScanner.h"
#include "system/SystemMonitor.h"
#include "system/views/DiskSectionView.h"
#include "system/views/FindingRow.h"
#include "system/views/MachineRing.h"
#include "system/views/RoundButton.h"
#include "system/views/ScanProgress.h"
#include "system/views/Sparkline.h"
#include "system/views/Spinner.h"
#include "system/views/UsageBar.h"
#include "ui/PillLabel.h"
#include "ui/Panel.h"
#include "ui/SystemColor.h"

#include "support/TestHome.h"
#include "system/FixtureTree.h"
#include "system/SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QDir>

using namespace widgettest;

namespace {

class Section : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        fake = home.root() + "/fake";
        proc = home.root() + "/proc";
        ASSERT_TRUE(fixture::copyTree("proc-1", proc));
    }

    std::unique_ptr<SystemMonitor> monitor()
    {
        return std::make_unique<SystemMonitor>(ProcFs(proc, fixture::data("sys-desktop")),
                                               [] { return QList<RunningApp>{}; }, fake);
    }

    bool finished(DiskScanner& scanner)
    {
        return until([&] { return !scanner.scanning(); }, 60000);
    }

    TestHome home;
    QString fake;
    QString proc;
};

} // namespace

// Never scanned → scanning → findings: the button column, the progress
// block, then the bar, the rows and the footer.
TEST_F(Section, FromTheIntroductionToTheFindings)
{
    // 60 MB in Downloads and an identical copy in Documents; no Music folder.
    testfiles::allocated(fake + "/Downloads/disk image.iso", 60000000);
    testfiles::allocated(fake + "/Documents/copy of disk image.iso", 60000000);
    testfiles::write(fake + "/Desktop/note.txt", "note");
    for (const char* folder : {"Videos", "Pictures"})
        QDir().mkpath(fake + '/' + folder);

    DiskScanner scanner([this] { return DiskScan::layoutFor(fake); });
    auto samples = monitor();
    DiskSectionView view(scanner, *samples);
    view.resize(396, 600);
    QStringList shown;
    view.onShow = [&](const QStringList& paths) { shown << paths; };
    QObject::connect(&scanner, &DiskScanner::changed, &view, &DiskSectionView::refresh);

    EXPECT_EQ(view.state(), DiskFigures::State::neverScanned);
    EXPECT_FALSE(view.scanButton()->isHidden());
    EXPECT_EQ(view.scanButton()->text(), "Scan my computer");
    EXPECT_TRUE(view.stopButton()->isHidden());
    EXPECT_TRUE(view.spinner()->isHidden());
    EXPECT_EQ(view.message(), DiskFigures::introduction());
    EXPECT_TRUE(view.footer().isEmpty());
    EXPECT_EQ(view.ring()->title(), "Disk");
    EXPECT_EQ(view.changeText(), "Free space steady"); // no sample yet

    view.scanButton()->click();
    EXPECT_EQ(view.state(), DiskFigures::State::scanning);
    EXPECT_TRUE(view.scanButton()->isHidden());
    EXPECT_FALSE(view.stopButton()->isHidden());
    EXPECT_EQ(view.stopButton()->text(), "Stop");
    EXPECT_FALSE(view.spinner()->isHidden());
    EXPECT_GE(view.progress()->filled(), 6.0);
    EXPECT_TRUE(view.liveText().endsWith(" files · 0 B"));

    ASSERT_TRUE(finished(scanner));
    EXPECT_EQ(view.state(), DiskFigures::State::findings);
    EXPECT_EQ(view.scanButton()->text(), "Scan again");
    EXPECT_TRUE(view.message().isEmpty());
    const QList<FindingRow*> rows = view.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->finding().title, "Downloads");
    EXPECT_FALSE(rows[0]->sizeText().isEmpty());
    EXPECT_EQ(rows[1]->finding().kind, DiskFinding::Kind::duplicates);
    // The duplicates' bytes overlap: only Downloads makes a segment.
    ASSERT_EQ(view.usageBar()->segments().size(), 1);
    EXPECT_EQ(view.usageBar()->segments()[0].title, "Downloads");
    EXPECT_TRUE(view.footer().startsWith("Looked at 3 files in ")) << view.footer().toStdString();
    EXPECT_TRUE(view.footer().endsWith(" s. I didn't touch any of them."));

    // The magnifier shows the finding's files; nothing moves.
    ASSERT_NE(rows[1]->showButton(), nullptr);
    rows[1]->showButton()->click();
    EXPECT_EQ(shown, rows[1]->finding().urls);
    EXPECT_TRUE(QFile::exists(fake + "/Documents/copy of disk image.iso"));

    // A place it could not read: no size, "Allow", and the hint on a click.
    FindingRow* music = rows[2];
    EXPECT_TRUE(music->finding().needsAccess);
    EXPECT_TRUE(music->sizeText().isEmpty());
    EXPECT_EQ(music->showButton(), nullptr);
    ASSERT_NE(music->allowButton(), nullptr);
    EXPECT_EQ(music->allowButton()->text(), "Allow");
    EXPECT_EQ(music->allowButton()->toolTip(), DiskFigures::allowTip());
    EXPECT_TRUE(music->hint().isEmpty());
    music->allowButton()->click();
    EXPECT_EQ(music->hint(), DiskFigures::permissionHint());

    // During a rescan the old findings go and the progress shows.
    scanner.scan();
    EXPECT_FALSE(view.usageBar()->isVisibleTo(&view));
    EXPECT_TRUE(view.rows().first()->isVisibleTo(&view) == false);
    EXPECT_EQ(view.state(), DiskFigures::State::scanning);
    ASSERT_TRUE(finished(scanner));
}

// Nothing found, and a scan stopped before it found anything.
TEST_F(Section, NothingFoundAndStoppedEarly)
{
    for (const char* folder : {"Desktop", "Documents", "Downloads", "Videos", "Music", "Pictures"})
        QDir().mkpath(fake + '/' + folder);
    bool stopAtOnce = false;
    DiskScanner* scannerPtr = nullptr;
    DiskScanner scanner([&] {
        // Asked for the layout after the scan cleared its stop flag.
        if (stopAtOnce)
            scannerPtr->cancel();
        return DiskScan::layoutFor(fake);
    });
    scannerPtr = &scanner;
    auto samples = monitor();
    DiskSectionView view(scanner, *samples);
    QObject::connect(&scanner, &DiskScanner::changed, &view, &DiskSectionView::refresh);

    scanner.scan();
    ASSERT_TRUE(finished(scanner));
    EXPECT_EQ(view.state(), DiskFigures::State::nothingFound);
    EXPECT_EQ(view.message(), "Nothing big found. Your computer looks tidy.");
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_TRUE(view.footer().startsWith("Looked at 0 files in "));
    EXPECT_EQ(view.scanButton()->text(), "Scan again");

    stopAtOnce = true;
    scanner.scan();
    ASSERT_TRUE(finished(scanner));
    EXPECT_EQ(view.state(), DiskFigures::State::stoppedEmpty);
    EXPECT_EQ(view.message(), "You stopped the scan before I could find anything.");
    EXPECT_EQ(view.footer(),
              "Stopped early: looked at 0 files, so the list may be incomplete. I didn't touch any of them.");
    EXPECT_EQ(view.scanButton()->text(), "Scan again");
}

// The trend row follows the monitor: green unless free space fell, in the
// accent when it did.
TEST_F(Section, TrendFollowsTheMonitor)
{
    QDir().mkpath(fake);
    DiskScanner scanner([this] { return DiskScan::layoutFor(fake); });
    auto samples = monitor();
    DiskSectionView view(scanner, *samples);
    samples->tickAndWait();
    samples->tickAndWait();
    view.refresh();
    ASSERT_EQ(view.trend()->values().size(), 2);
    const bool fell = samples->diskFree() < samples->diskFreeAtOpen(); // a real disk: others write too
    EXPECT_EQ(view.trend()->color(), fell ? Palette::tongue() : SystemColor::green());
    EXPECT_NEAR(view.trend()->values()[0], view.trend()->values()[1], 0.2);
    EXPECT_GT(view.ring()->value(), 0);
    EXPECT_TRUE(view.ring()->detail().contains(" free · "));
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
