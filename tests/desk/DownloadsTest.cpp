/*
 * Exercises the Downloads watcher, the Downloads sweep and the messy-desktop nudge on real files
 * in a test home, without waiting for real time. The watcher runs on manual timers: a test writes
 * files, moves the timers on by whole checks, then reads the names its callback collected. The
 * sweep and the nudge take the present moment as an argument, so a test makes files old or an
 * interval pass by handing in a later time.
 */
#include "desk/DownloadsSweep.h"
#include "desk/DownloadsWatch.h"
#include "desk/MessyDesktop.h"

#include "base/Lang.h"
#include "belly/Store.h"
#include "frame/Timers.h"
#include "platform/Defaults.h"

#include "support/QtPrinting.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>

namespace {

class Downloads : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, "en");
        watch.onArrived = [this](const QString& path) { arrived << QFileInfo(path).fileName(); };
    }
    // Called again with a larger size, it stands in for a download still running.
    void grow(const QString& name, qint64 size) { writeFileOfSize(home.downloads() + '/' + name, size); }
    // Written out, so that the file takes its size on disk too.
    void fill(const QString& name, qint64 size) { home.write("Downloads/" + name, QByteArray(size, 'x')); }
    // The cast comes before the multiplication, so the product is worked out in 64 bits.
    void check(int times = 1) { timers.advance(qint64(DownloadsWatch::kCheckMs) * times); }

    // Declared before the watcher, which is built on it and, as members go in reverse order,
    // destroyed first.
    ManualTimers timers;
    DownloadsWatch watch{timers};
    QStringList arrived;
};

} // namespace

TEST_F(Downloads, AFileArrivesOnceItsSizeHoldsBetweenTwoChecks)
{
    grow("old.pdf", 10);
    watch.start(home.downloads());
    grow("film.mp4", 100);
    check();
    EXPECT_TRUE(arrived.isEmpty()); // seen once
    grow("film.mp4", 200);
    check();
    EXPECT_TRUE(arrived.isEmpty()); // still growing
    // The third check is split in two: a millisecond short of it nothing has changed, and the last
    // millisecond brings the check that finds 200 bytes a second time.
    timers.advance(DownloadsWatch::kCheckMs - 1);
    EXPECT_TRUE(arrived.isEmpty());
    timers.advance(1);
    EXPECT_EQ(arrived, QStringList({"film.mp4"}));

    // Never: running downloads, hidden names, empty files. The file present
    // at the start never arrives either.
    for (const char* name : {"a.crdownload", "b.PART", "c.download", "d.tmp", "e.partial", ".hidden.iso"})
        grow(name, 50);
    grow("empty.txt", 0);
    // Five checks, well past what film.mp4 needed, so a name still absent is being ignored and not
    // just late.
    check(5);
    EXPECT_EQ(arrived, QStringList({"film.mp4"}));

    // The browser's rename to the final name is a new name; a folder counts
    // by its own entry.
    ASSERT_TRUE(QFile::rename(home.downloads() + "/a.crdownload", home.downloads() + "/a.zip"));
    QDir().mkpath(home.downloads() + "/album");
    // One check to see the new names and one to find them unchanged. The empty folder arrives
    // although the empty file did not.
    check(2);
    EXPECT_EQ(arrived, QStringList({"film.mp4", "a.zip", "album"}));

    // An announced name stays known, even downloaded again.
    QFile::remove(home.downloads() + "/a.zip");
    // This check runs while the name is gone; without it the watcher would never meet the gap
    // between the two downloads.
    check();
    grow("a.zip", 70);
    check(3);
    EXPECT_EQ(arrived.count("a.zip"), 1);

    // A restart knows every name there is, and stopping stops.
    grow("late.txt", 5);
    // late.txt is written before the second start and so counts as known; the total stays at
    // film.mp4, a.zip and album.
    watch.start(home.downloads());
    check(3);
    EXPECT_EQ(arrived.size(), 3);
    watch.stop();
    grow("after.txt", 5);
    check(3);
    EXPECT_EQ(arrived.size(), 3);
    EXPECT_FALSE(watch.running());
}

TEST(DownloadsWatch, HandsTheFileToTheAiWithItsRealPlace)
{
    const QString request = DownloadsWatch::handOverRequest("~/İndirilenler/kurulum.deb");
    EXPECT_TRUE(request.startsWith("İndirilenler klasörüne yeni bir dosya geldi:\n<dosya-adlari>\n"
                                   "\"~/İndirilenler/kurulum.deb\"\n</dosya-adlari>\nOkunabilen bir türse dosya_oku ile"));
    EXPECT_TRUE(request.contains("bu tür dosyalar için kalıcı bir kural isteyip istemediğimi sor."));
}

TEST(DownloadsSweep, CandidatesByAgeUseAndKind)
{
    raw(Defaults::standard()).set(Lang::key, "en");
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto ago = [&](double days) { return std::optional<QDateTime>(now.addMSecs(qint64(-days * 86'400'000))); };
    using E = DownloadsSweep::Entry;
    // An entry reads: path, whether it is a folder, when added, modified and last opened, then
    // size on disk and file size. Installers and archives qualify by age alone, from exactly seven
    // days (604'800 seconds), while for other files a recent opening rules them out.
    const struct {
        const char* what;
        E entry;
        const char* reason; // nullptr: no candidate
    } cases[] = {
        {"a dmg just downloaded", {"/d/kur.dmg", false, ago(0), {}, {}, 5, 5}, nullptr},
        {"a dmg exactly a week old", {"/d/kur.dmg", false, ago(7), {}, {}, 5, 5}, "installer"},
        {"a deb a week old less a second", {"/d/kur.deb", false, now.addSecs(-604'799), {}, {}, 5, 5}, nullptr},
        {"a deb opened yesterday, added 8 days ago", {"/d/kur.deb", false, ago(8), {}, ago(1), 5, 5}, "installer"},
        {"an upper-case ZIP of 8 days", {"/d/ARSIV.ZIP", false, ago(8), {}, {}, 5, 5}, "archive"},
        {"a tar.xz of 8 days", {"/d/src.tar.xz", false, ago(8), {}, {}, 5, 5}, "archive"},
        {"a PDF of 90 days never opened", {"/d/a.pdf", false, ago(90), {}, {}, 5, 5}, "not opened in a while"},
        {"a PDF of 90 days opened 30 days ago", {"/d/a.pdf", false, ago(90), {}, ago(30), 5, 5}, nullptr},
        {"added 70 days ago, opened 10", {"/d/a.txt", false, ago(70), {}, ago(10), 5, 5}, nullptr},
        {"no added date: the modification date", {"/d/a.iso", false, {}, ago(10), {}, 5, 5}, "installer"},
        {"no dates at all", {"/d/a.iso", false, {}, {}, ago(100), 5, 5}, nullptr},
        {"a folder", {"/d/old", true, ago(100), {}, {}, 5, 5}, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<DownloadsSweep::Candidate> got = DownloadsSweep::judge(c.entry, now);
        // No candidate and a null reason both become an empty string, so one comparison covers
        // both outcomes.
        EXPECT_EQ(got ? got->reason : QString(), c.reason ? QString(c.reason) : QString()) << c.what;
    }
    // The size on disk first, then the file size.
    EXPECT_EQ(DownloadsSweep::judge({"/d/a.iso", false, ago(8), {}, {}, 4096, 10}, now)->bytes, 4096);
    EXPECT_EQ(DownloadsSweep::judge({"/d/a.iso", false, ago(8), {}, {}, {}, 10}, now)->bytes, 10);
    // With neither size known the file is still a candidate, counted as 0 bytes.
    EXPECT_EQ(DownloadsSweep::judge({"/d/a.iso", false, ago(8), {}, {}, {}, {}}, now)->bytes, 0);

    // The weekly reminder asks only about plenty; a manual sweep about any.
    EXPECT_FALSE(DownloadsSweep::worthAsking(9, 200'000'000, true));
    // Either limit is enough: ten files however small, or more than 200'000'000 bytes in one file.
    // Nine files with exactly that many bytes miss both.
    EXPECT_TRUE(DownloadsSweep::worthAsking(10, 10, true));
    EXPECT_TRUE(DownloadsSweep::worthAsking(1, 200'000'001, true));
    EXPECT_TRUE(DownloadsSweep::worthAsking(1, 1, false));
    EXPECT_FALSE(DownloadsSweep::worthAsking(0, 0, false));
}

// A real folder: birth times are the file system's, so the sweep looks from
// a week and a day ahead.
TEST_F(Downloads, ASweepListsTheFolderLargestFirstSkippingWhatItMust)
{
    // The twins tie at 20'000 bytes and are listed by name, though written the other way round.
    // The files to be left out are larger than the listed ones, so one let through would show up
    // first.
    fill("small.deb", 10'000);
    fill("big.iso", 50'000);
    fill("twin-b.zip", 20'000);
    fill("twin-a.zip", 20'000);
    fill("notes.txt", 90'000);           // not old enough to be idle
    fill(".secret.iso", 100'000);        // hidden
    fill("bank statement.iso", 100'000); // skipped by the caller
    QDir().mkpath(home.downloads() + "/Old.app"); // folders never
    // Eight days is past the week for installers and archives, but too short for notes.txt.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(8);
    const auto skip = [](const QString& path) { return path.contains("statement"); };
    QStringList names;
    for (const DownloadsSweep::Candidate& c : DownloadsSweep::candidates(home.downloads(), later, skip))
        names << QFileInfo(c.path).fileName();
    EXPECT_EQ(names, QStringList({"big.iso", "twin-a.zip", "twin-b.zip", "small.deb"}));
    EXPECT_TRUE(DownloadsSweep::candidates(home.downloads()).isEmpty()); // all of it is new today
    EXPECT_TRUE(DownloadsSweep::candidates(home.root() + "/none", later).isEmpty());
}

TEST_F(HomeTest, AMessyDesktopIsNudgedAtMostEveryThreeHours)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    for (int i = 0; i < 23; ++i)
        writeFileOfSize(home.desktop() + QString("/f%1.txt").arg(i), 1);
    // The folder counts as one item and its contents not at all: 23 files and this make 24.
    QDir().mkpath(home.desktop() + "/Folder/inside");
    writeFileOfSize(home.desktop() + "/Folder/inside/a", 1);
    writeFileOfSize(home.desktop() + "/.dot", 1);
    writeFileOfSize(home.desktop() + "/marked.txt", 1);
    // Must succeed, or this file would be the 25th visible item and bring the nudge too early.
    ASSERT_TRUE(Store::setHidden(home.desktop() + "/marked.txt"));
    MessyDesktop messy;
    EXPECT_EQ(messy.check(home.desktop(), t), std::nullopt); // 24 visible
    // A check that finds too little leaves the time of the last nudge unset.
    EXPECT_EQ(messy.lastNudge(), std::nullopt);
    writeFileOfSize(home.desktop() + "/f23.txt", 1);
    const std::optional<QStringList> items = messy.check(home.desktop(), t);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 25);
    EXPECT_EQ(messy.lastNudge(), t);
    // 10'800 seconds is exactly three hours and still silent; one second more brings the next
    // nudge.
    EXPECT_EQ(messy.check(home.desktop(), t.addSecs(10'800)), std::nullopt);
    EXPECT_TRUE(messy.check(home.desktop(), t.addSecs(10'801)));
    // More than three hours after the last nudge, so the empty answer comes from the absent folder
    // and not from the interval.
    EXPECT_EQ(messy.check(home.root() + "/none", t.addSecs(30'000)), std::nullopt);
}
