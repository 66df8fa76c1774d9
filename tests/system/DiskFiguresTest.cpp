#include "system/DiskFigures.h"
#include "base/Lang.h"
#include "base/Palette.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QLocale>

using namespace DiskFigures;

namespace {

class Section : public HomeTest {
protected:
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); }
};

DiskFinding finding(DiskFinding::Kind kind, const QString& title, qint64 bytes, bool needsAccess = false)
{
    DiskFinding f;
    f.kind = kind;
    f.title = title;
    f.bytes = bytes;
    f.needsAccess = needsAccess;
    return f;
}

} // namespace

// Which block shows, and what the button says, in each of the five states.
TEST_F(Section, FiveStatesAndTheirButtons)
{
    DiskReport found;
    found.findings << finding(DiskFinding::Kind::downloads, "Downloads", 5);
    const DiskReport empty;
    const struct {
        bool scanning;
        std::optional<DiskReport> report;
        bool cancelled;
        State state;
    } cases[] = {
        {false, std::nullopt, false, State::neverScanned}, {true, std::nullopt, false, State::scanning},
        {true, found, false, State::scanning},             {false, found, false, State::findings},
        {false, found, true, State::findings},             {false, empty, false, State::nothingFound},
        {false, empty, true, State::stoppedEmpty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(state(c.scanning, c.report, c.cancelled), c.state) << int(c.state);

    EXPECT_EQ(scanTitle(false), "Scan my computer");
    EXPECT_EQ(scanTitle(true), "Scan again");
    EXPECT_EQ(stopTitle(), "Stop");
    EXPECT_EQ(emptyText(false), "Nothing big found. Your computer looks tidy.");
    EXPECT_EQ(emptyText(true), "You stopped the scan before I could find anything.");
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(scanTitle(false), "Bilgisayarımı tara");
    EXPECT_EQ(scanTitle(true), "Yeniden tara");
}

// The ring: the monitor's figures once it sampled, else the scanner's; an
// unknown volume is 0 % full.
TEST_F(Section, VolumeOfTheRing)
{
    const Volume sampled = volume(500000000000, 125000000000, 1, 1);
    EXPECT_EQ(sampled.total, 500000000000);
    EXPECT_EQ(sampled.free, 125000000000);
    EXPECT_DOUBLE_EQ(sampled.usedFraction, 0.75);
    EXPECT_EQ(ringDetail(sampled), "125 GB free · 500 GB");
    const Volume before = volume(0, 0, 200, 50);
    EXPECT_EQ(before.total, 200);
    EXPECT_DOUBLE_EQ(before.usedFraction, 0.75);
    EXPECT_DOUBLE_EQ(volume(0, 0, 0, 0).usedFraction, 0);
}

// More than 49,999,999 bytes either way is a change, in green when freed and
// in the accent, with a true minus sign, when used.
TEST_F(Section, ChangeText)
{
    const qint64 open = 100000000000;
    const struct {
        qint64 atOpen, now;
        const char* text;
        Change::Tone tone;
        bool falling;
    } cases[] = {
        {open, open + 50000000, "+50 MB freed", Change::Tone::freed, false},
        {open, open - 50000000, "\u221250 MB used", Change::Tone::used, true},
        {open, open - 49999999, "Free space steady", Change::Tone::steady, true},
        {open, open + 49999999, "Free space steady", Change::Tone::steady, false},
        {open, open, "Free space steady", Change::Tone::steady, false},
        {0, 5000000000, "Free space steady", Change::Tone::steady, false}, // no sample yet
        {open, open + 2300000000, "+2.3 GB freed", Change::Tone::freed, false},
    };
    for (const auto& c : cases) {
        const Change change = DiskFigures::change(c.atOpen, c.now);
        EXPECT_EQ(change.text, QString::fromUtf8(c.text)) << c.now - c.atOpen;
        EXPECT_EQ(change.tone, c.tone) << c.now - c.atOpen;
        EXPECT_EQ(change.falling(), c.falling) << c.now - c.atOpen;
    }
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(DiskFigures::change(open, open + 50000000).text, "+50 MB boşaldı");
    EXPECT_EQ(DiskFigures::change(open, open - 60000000).text, QString::fromUtf8("\u221260 MB doldu"));
    EXPECT_EQ(DiskFigures::change(open, open).text, "Boş yer sabit");
}

// The trend fills the sparkline with 50 MB of margin; a history that never
// moved is a flat line at half height.
TEST_F(Section, TrendRange)
{
    EXPECT_TRUE(trend({}).isEmpty());
    const QList<double> flat = trend(QList<double>(60, 123.4));
    ASSERT_EQ(flat.size(), 60);
    for (double v : flat)
        EXPECT_NEAR(v, 0.5, 1e-9);
    const QList<double> moved = trend({100.0, 100.5, 101.0});
    ASSERT_EQ(moved.size(), 3);
    EXPECT_NEAR(moved[0], 0.05 / 1.1, 1e-9);
    EXPECT_NEAR(moved[1], 0.55 / 1.1, 1e-9);
    EXPECT_NEAR(moved[2], 1.05 / 1.1, 1e-9);
    // A change of 20 MB stays within the margins.
    const QList<double> small = trend({50.0, 50.02});
    EXPECT_NEAR(small[0], 0.05 / 0.12, 1e-9);
    EXPECT_NEAR(small[1], 0.07 / 0.12, 1e-9);
}

// Eight sized findings, one of them duplicates: six segments, the duplicates
// skipped; places that need access and empty findings never get one.
TEST_F(Section, BarSegments)
{
    using K = DiskFinding::Kind;
    DiskReport r;
    r.total = 1000000000000;
    r.free = 500000000000;
    r.findings << finding(K::downloads, "Downloads", 9000) << finding(K::duplicates, "Duplicate files", 8000)
               << finding(K::videos, "Big videos", 7000) << finding(K::caches, "Caches", 6000)
               << finding(K::trash, "Trash", 5000) << finding(K::installers, "Old installers", 4000)
               << finding(K::developer, "Build files", 3000) << finding(K::backups, "Backups", 2000)
               << finding(K::downloads, "Music", 0, true) << finding(K::caches, "Empty", 0);
    const QList<Segment> segs = segments(r);
    ASSERT_EQ(segs.size(), 6);
    const QStringList titles = {segs[0].title, segs[1].title, segs[2].title,
                                segs[3].title, segs[4].title, segs[5].title};
    EXPECT_EQ(titles, QStringList({"Downloads", "Big videos", "Caches", "Trash", "Old installers", "Build files"}));
    EXPECT_EQ(segs[1].finding, 2);
    EXPECT_EQ(segs[0].colour, Palette::tongue());
    EXPECT_EQ(segs[1].colour, Palette::lavender());
    EXPECT_EQ(segs[2].colour, SystemColor::orange());
    EXPECT_EQ(segs[3].colour, SystemColor::green());
    EXPECT_EQ(segs[4].colour, SystemColor::yellow());
    EXPECT_EQ(segs[5].colour, SystemColor::cyan());

    // A 1 MB finding on a disk with 500 GB used still gets 2 points.
    EXPECT_DOUBLE_EQ(barScale(r), 500000000000.0);
    EXPECT_DOUBLE_EQ(segmentWidth(1000000, barScale(r), 396), 2);
    EXPECT_DOUBLE_EQ(segmentWidth(250000000000, barScale(r), 396), 198);
    DiskReport unknown;
    EXPECT_DOUBLE_EQ(barScale(unknown), 1);

    // Only places that need access, or duplicates: no segment at all.
    DiskReport none;
    none.findings << finding(K::downloads, "Music", 0, true) << finding(K::duplicates, "Duplicate files", 10);
    EXPECT_TRUE(segments(none).isEmpty());

    // The running scan's bar is at least 6 wide.
    EXPECT_DOUBLE_EQ(progressWidth(396, 0), 6);
    EXPECT_DOUBLE_EQ(progressWidth(396, 0.5), 198);
}

// The footer writes plain digits and whole seconds (halves away from zero);
// the live count groups digits as the system's locale does.
TEST_F(Section, FooterAndCounts)
{
    DiskReport r;
    r.scannedFiles = 12345;
    r.seconds = 2.5;
    EXPECT_EQ(footer(r, false), "Looked at 12345 files in 3 s. I didn't touch any of them.");
    r.seconds = 0.4;
    EXPECT_EQ(footer(r, false), "Looked at 12345 files in 0 s. I didn't touch any of them.");
    EXPECT_EQ(footer(r, true),
              "Stopped early: looked at 12345 files, so the list may be incomplete. I didn't touch any of them.");
    EXPECT_EQ(roundedSeconds(1.49), 1);
    EXPECT_EQ(roundedSeconds(3.5), 4);
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    r.seconds = 2.5;
    EXPECT_EQ(footer(r, false), "12345 dosyaya 3 saniyede baktım. Hiçbir dosyaya dokunmadım.");
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));

    EXPECT_EQ(liveCount(12345, 1500000000, QLocale(QLocale::English, QLocale::UnitedStates)),
              "12,345 files · 1.5 GB");
    EXPECT_EQ(liveCount(12345, 0, QLocale(QLocale::German, QLocale::Germany)), "12.345 files · 0 B");
}
