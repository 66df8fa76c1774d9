/*
 * Runs the disk scanner over small made-up homes and compares its report with what the file system
 * says about the same files. A scan walks six folders in a fixed order, then searches for
 * duplicates, then measures the caches and the trash; callbacks report texts and progress and can
 * cancel it on the way. Findings carry finished text in the language set at the time of the scan,
 * so a test that checks wording sets the language first. Expected sizes are measured after
 * writing, because allocation differs between file systems.
 */
#include "system/DiskScan.h"
#include "system/DiskScanner.h"
#include "system/VolumeInfo.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QDirIterator>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace testfiles;

namespace {

// Allocated size as the scanner counts it: st_blocks is in units of 512 bytes whatever the file
// system's block size, so a 1-byte file holding 8 blocks gives 4096. lstat measures a link itself,
// not its target. A failure gives -1, which no real size equals.
qint64 blocksOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// Returns the first sized finding of a kind, or null. Entries that need access are passed over
// because they carry the kind downloads too, so an unreadable Music folder could otherwise be
// taken for the Downloads finding. The result points into the report's own list.
const DiskFinding* findingOf(const DiskReport& r, DiskFinding::Kind kind)
{
    for (const DiskFinding& f : r.findings) {
        if (f.kind == kind && !f.needsAccess)
            return &f;
    }
    return nullptr;
}

// Keeps the report's order, so comparing the names also checks the sorting.
QStringList largestNames(const DiskReport& r)
{
    QStringList names;
    for (const auto& [path, size] : r.largest)
        names << QFileInfo(path).fileName();
    return names;
}

void setLanguage(const char* code)
{
    raw(Defaults::standard()).set(Lang::key, QString::fromLatin1(code));
}

} // namespace

// The sizes come in pairs around each default limit: 51 and 49 million bytes for a big file, 301
// and 299 for a video, 101 and 99 for a place such as the caches or the trash.
TEST_F(HomeTest, ScanOfAFakeHomeWithDefaultThresholds)
{
    setLanguage("en");
    const QString h = home.root() + "/fake";
    allocated(h + "/Documents/big.bin", 51000000);
    allocated(h + "/Documents/almost.bin", 49000000);
    allocated(h + "/Videos/film.mkv", 301000000);
    allocated(h + "/Videos/short.mp4", 299000000);
    allocated(h + "/Pictures/Library.photoslibrary/originals/m.mov", 400000000);
    allocated(h + "/Documents/Tool.app/Contents/huge.bin", 60000000);
    allocated(h + "/Documents/tool.app", 61000000);
    allocated(h + "/Downloads/setup.iso", 70000000);
    write(h + "/Desktop/note.txt", "small");
    allocated(h + "/.cache/thing/blob", 101000000);
    allocated(h + "/.local/share/Trash/files/old", 99000000);
    // No Music folder.

    QStringList texts;
    // The callbacks are, in order, cancel, text and progress; an empty one is left out. Paths come
    // from the home passed in, here a folder inside the test's own.
    const DiskReport r = DiskScanner::run(h, {}, [&](const QString& t) { texts << t; }, {});

    // Music is announced although it doesn't exist: the text comes before the attempt to read the
    // folder.
    EXPECT_EQ(texts, (QStringList{"Looking at: Desktop", "Looking at: Documents", "Looking at: Downloads",
                                  "Looking at: Videos", "Looking at: Music", "Looking at: Pictures",
                                  "Looking for duplicate files...", "Looking at: Caches", "Looking at: Trash"}));
    // That is every file written above, so the count includes m.mov and huge.bin inside their
    // bundles and the files in the caches and the trash. The list of largest files leaves those
    // out.
    EXPECT_EQ(r.scannedFiles, 11);
    // Nothing inside a library or an application folder; a file named .app is a file.
    EXPECT_EQ(largestNames(r), (QStringList{"film.mkv", "short.mp4", "setup.iso", "tool.app", "big.bin"}));

    // Only film.mkv reaches 300 MB; short.mp4, at 299, is still a big file and so appears among
    // the largest.
    const DiskFinding* videos = findingOf(r, DiskFinding::Kind::videos);
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->bytes, blocksOf(h + "/Videos/film.mkv"));
    EXPECT_EQ(videos->detail, "1 video over 300 MB.");
    EXPECT_EQ(videos->urls, QStringList{h + "/Videos/film.mkv"});
    const DiskFinding* caches = findingOf(r, DiskFinding::Kind::caches);
    ASSERT_NE(caches, nullptr);
    EXPECT_EQ(caches->bytes, blocksOf(h + "/.cache/thing/blob"));
    EXPECT_EQ(caches->title, "Caches");
    EXPECT_EQ(findingOf(r, DiskFinding::Kind::trash), nullptr); // below the place floor
    EXPECT_EQ(findingOf(r, DiskFinding::Kind::installers), nullptr); // too new
    const DiskFinding* downloads = findingOf(r, DiskFinding::Kind::downloads);
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(downloads->bytes, blocksOf(h + "/Downloads/setup.iso"));
    // This finding points to the whole folder, while the one for videos names single files.
    EXPECT_EQ(downloads->urls, QStringList{h + "/Downloads"});

    // Sized findings by bytes, then the folder that could not be read.
    ASSERT_EQ(r.findings.size(), 4);
    EXPECT_EQ(r.findings[0].kind, DiskFinding::Kind::videos);
    EXPECT_EQ(r.findings[1].kind, DiskFinding::Kind::caches);
    EXPECT_EQ(r.findings[2].kind, DiskFinding::Kind::downloads);
    EXPECT_TRUE(r.findings[3].needsAccess);
    // A folder that could not be read has no kind of its own; needsAccess tells it apart from the
    // real Downloads finding above.
    EXPECT_EQ(r.findings[3].kind, DiskFinding::Kind::downloads);
    EXPECT_EQ(r.findings[3].title, "Music");
    EXPECT_EQ(r.findings[3].detail, "No permission to look in this folder.");
    EXPECT_EQ(r.findings[3].bytes, 0);
    EXPECT_EQ(r.findings[3].urls, QStringList{h + "/Music"});

    // Only the total is compared, as free space can change between the scan and this call.
    const auto [total, free] = VolumeInfo::volume(h);
    EXPECT_EQ(r.total, total);
    EXPECT_GT(r.total, 0);
}

// A file whose allocated size equals a threshold is over it.
TEST_F(HomeTest, ThresholdsAreInclusive)
{
    const QString h = home.root() + "/fake";
    const QString at = write(h + "/Documents/at.mkv", randomBytes(20000, 1));
    const QString below = write(h + "/Documents/below.mkv", randomBytes(5000, 2));
    // The limit is the measured allocation, not the 20,000 bytes written. With 4096-byte blocks
    // these take 20,480 and the smaller file 8,192. The check that they differ comes first, since
    // very large blocks could make both the same.
    const qint64 size = blocksOf(at);
    ASSERT_LT(blocksOf(below), size);
    const DiskReport r = DiskScanner::run(h, {}, {}, {}, size, size);
    EXPECT_EQ(largestNames(r), QStringList{"at.mkv"});
    const DiskFinding* videos = findingOf(r, DiskFinding::Kind::videos);
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->bytes, size);
}

TEST_F(HomeTest, OldInstallersOnlyInDownloads)
{
    setLanguage("en");
    const QString h = home.root() + "/fake";
    // Mac and Linux installers of any case, one of them in a subfolder.
    const QStringList installerFiles = {"/Downloads/app.DMG",      "/Downloads/sub/tool.pkg", "/Downloads/base.deb",
                                        "/Downloads/tool.rpm",     "/Downloads/Editor.AppImage",
                                        "/Downloads/a.flatpakref", "/Downloads/core.snap"};
    // Near misses: another type, a longer suffix, a name without a dot, and true installers
    // outside Downloads.
    const QStringList otherFiles = {"/Downloads/movie.mov", "/Downloads/notes.debx", "/Downloads/snap",
                                    "/Desktop/image.dmg", "/Desktop/editor.AppImage"};
    for (const QString& p : installerFiles + otherFiles)
        write(h + p, "x");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(h + installerFiles.first()).constData(), &st), 0);
    // Age is counted from the status change time, which a program can't set back at will as it can
    // the modification time. The test therefore leaves the files alone and moves the scan's idea
    // of "now" forward.
    const double changed = double(st.st_ctim.tv_sec) + double(st.st_ctim.tv_nsec) / 1e9;
    double newest = changed;
    for (const QString& p : installerFiles + otherFiles) {
        ::stat(QFile::encodeName(h + p).constData(), &st);
        newest = std::max(newest, double(st.st_ctim.tv_sec) + double(st.st_ctim.tv_nsec) / 1e9);
    }
    const auto scanAt = [&](double now) {
        return DiskScan::run(DiskScan::layoutFor(h), {}, {}, {}, DiskScan::kBigMin, DiskScan::kVideoMin, now);
    };
    // 2,592,000 s are exactly 30 days. The first file written is just that old and the others are
    // no older, so none is over the limit yet.
    EXPECT_EQ(findingOf(scanAt(changed + 2592000), DiskFinding::Kind::installers), nullptr);

    // One second past 30 days for the newest file puts all of them over the limit.
    const DiskReport r = scanAt(newest + 2592001);
    const DiskFinding* installers = findingOf(r, DiskFinding::Kind::installers);
    ASSERT_NE(installers, nullptr);
    // At most five paths are listed, but the count in the text and the bytes below cover all seven
    // files.
    EXPECT_EQ(installers->urls.size(), 5);
    for (const QString& url : installers->urls)
        EXPECT_TRUE(installerFiles.contains(url.mid(h.size()))) << url.toStdString();
    EXPECT_EQ(installers->detail,
              "7 files (.deb, .rpm, .AppImage, .zip), older than 30 days. Usually not needed once installed.");
    qint64 bytes = 0;
    for (const QString& p : installerFiles)
        bytes += blocksOf(h + p);
    EXPECT_EQ(installers->bytes, bytes);

    setLanguage("tr");
    const DiskFinding* tr = findingOf(scanAt(newest + 2592001), DiskFinding::Kind::installers);
    ASSERT_NE(tr, nullptr);
    EXPECT_EQ(tr->title, "Eski kurulum dosyaları");
    EXPECT_EQ(tr->detail,
              "7 dosya (.deb, .rpm, .AppImage, .zip), 30 günden eski. Uygulama kurulduysa genelde gerekmez.");
}

TEST_F(HomeTest, DuplicatesAmongBigFilesWithSmallThresholds)
{
    setLanguage("tr");
    const QString h = home.root() + "/fake";
    const QByteArray v = randomBytes(2000000, 5);
    // Same length, different only in the last byte: neither equal sizes nor an equal beginning may
    // be enough to call two files copies.
    QByteArray near = v;
    near[near.size() - 1] = char(~near[near.size() - 1]);
    write(h + "/Documents/a.mov", v);
    write(h + "/Downloads/b.mov", v);
    write(h + "/Desktop/c.mov", near);
    write(h + "/Pictures/P.photoslibrary/d.mov", v);
    const DiskReport r = DiskScanner::run(h, {}, {}, {}, 1000000, 1000000);
    const DiskFinding* dup = findingOf(r, DiskFinding::Kind::duplicates);
    ASSERT_NE(dup, nullptr);
    // Only the spare copy counts: two equal files of 2,000,000 bytes give one times that size. The
    // third copy, inside the photo library, would make it 4,000,000 if it were included.
    EXPECT_EQ(dup->bytes, 2000000); // logical size, not allocated
    EXPECT_EQ(dup->title, "Kopya dosyalar");
    EXPECT_EQ(dup->detail, "1 dosyanın birden fazla birebir kopyası var.");
    // All copies are named, in the order the folders are walked: Documents before Downloads.
    EXPECT_EQ(dup->urls, (QStringList{h + "/Documents/a.mov", h + "/Downloads/b.mov"}));
    const DiskFinding* videos = findingOf(r, DiskFinding::Kind::videos);
    ASSERT_NE(videos, nullptr);
    // The three are a, b and c. The 300 MB in the text stays the same although this scan was given
    // a lower limit.
    EXPECT_EQ(videos->detail, "300 MB'tan büyük 3 video.");
}

TEST_F(HomeTest, LiveUpdatesAndTheirFraction)
{
    const QString h = home.root() + "/fake";
    // 3001 passes two reporting points, at 1500 and 3000, and leaves one file over, so the update
    // at the end of the folder differs from the last one inside it.
    for (int i = 0; i < 3001; ++i)
        write(h + "/Documents/f" + QString::number(i), "a");
    struct Update {
        int files;
        qint64 bytes;
        double fraction;
    };
    std::vector<Update> updates;
    const DiskReport r = DiskScanner::run(h, {}, {}, [&](int f, qint64 b, double x) { updates.push_back({f, b, x}); });
    EXPECT_EQ(r.scannedFiles, 3001);
    std::vector<int> fileCounts;
    for (const Update& u : updates)
        fileCounts.push_back(u.files);
    // Two during Documents (step 1 of 9 done: Desktop), one per finished
    // step (six folders, the duplicate search, no places), the last at 1.
    const std::vector<int> expected = {0, 1500, 3000, 3001, 3001, 3001, 3001, 3001, 3001, 3001};
    EXPECT_EQ(fileCounts, expected);
    ASSERT_EQ(updates.size(), expected.size());
    // The nine steps are six folders, the duplicate search and two places. The fraction moves only
    // when a step ends: it is still 1/9 while Documents is being walked and 2/9 once that is done.
    // With no caches or trash to measure, it goes from 7/9 straight to 1.
    EXPECT_DOUBLE_EQ(updates[1].fraction, 1.0 / 9);
    EXPECT_DOUBLE_EQ(updates[3].fraction, 2.0 / 9);
    EXPECT_DOUBLE_EQ(updates[8].fraction, 7.0 / 9);
    EXPECT_DOUBLE_EQ(updates.back().fraction, 1.0);
    // Each file holds one byte and so takes the same space; one of them stands for all.
    EXPECT_EQ(updates.back().bytes, blocksOf(h + "/Documents/f1") * 3001);
}

TEST_F(HomeTest, CancelledScans)
{
    const QString h = home.root() + "/fake";
    for (int i = 0; i < 4500; ++i)
        write(h + "/Documents/f" + QString::number(i), "a");
    write(h + "/Downloads/x", "a");

    // Cancelled from the start: nothing walked, one final update.
    QStringList texts;
    std::vector<std::tuple<int, qint64, double>> updates;
    DiskReport r = DiskScanner::run(h, [] { return true; }, [&](const QString& t) { texts << t; },
                                    [&](int f, qint64 b, double x) { updates.emplace_back(f, b, x); });
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(r.scannedFiles, 0);
    EXPECT_TRUE(r.findings.isEmpty());
    EXPECT_TRUE(r.largest.isEmpty());
    // A cancelled scan still sends its closing update at 1, so a listener sees the end, and still
    // fills in the volume's total.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], std::make_tuple(0, qint64(0), 1.0));
    EXPECT_GT(r.total, 0);

    // Cancelled inside the walk of Documents: it stops at the next 2,000th
    // entry and nothing after it is walked.
    int asked = 0;
    texts.clear();
    // The first three questions are answered no, the later ones yes. The scan's own checks advance
    // this counter, so adding a check elsewhere in the scanner moves the point where it stops.
    r = DiskScanner::run(h, [&] { return ++asked > 3; }, [&](const QString& t) { texts << t; }, {});
    EXPECT_EQ(texts, (QStringList{"Looking at: Desktop", "Looking at: Documents"}));
    // A range, because what matters is that the walk was broken off midway, not at which exact
    // file.
    EXPECT_LT(r.scannedFiles, 4500);
    EXPECT_GE(r.scannedFiles, 1999);
}

// Odd entries: the scan completes, counts only regular files, reports the
// folder it could not list, and leaves every entry as it was.
TEST_F(HomeTest, BadInputTree)
{
    const QString h = home.root() + "/fake";
    const QString docs = h + "/Documents";
    write(docs + "/plain", randomBytes(10000, 1));
    write(docs + "/line\nbreak", "x");
    // The byte 0xff never occurs in valid UTF-8, so a QString can't carry this name; it is created
    // and later removed through plain system calls.
    const QByteArray odd = QFile::encodeName(docs) + "/bad-\xff-name";
    ::close(::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644));
    ::mkfifo(QFile::encodeName(docs + "/fifo").constData(), 0644);
    ::symlink("loop", QFile::encodeName(docs + "/loop").constData());
    ::symlink("..", QFile::encodeName(docs + "/up").constData());
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(docs + "/sock");
    // A socket's path has a small fixed limit. Under a long temporary path the socket file is left
    // out and the rest of the test still runs.
    if (sockPath.size() < int(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, sockPath.constData(), size_t(sockPath.size()));
        ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Only root may create device nodes.
    if (runningAsRoot())
        ::mknod(QFile::encodeName(docs + "/null").constData(), S_IFCHR | 0666, makedev(1, 3));
    // The contents have to exist before the mode is set to 0, as an ordinary user can't write into
    // the folder afterwards.
    QDir().mkpath(docs + "/closed/inside");
    write(docs + "/closed/inside/secret", "s");
    ::chmod(QFile::encodeName(docs + "/closed").constData(), 0);

    const QString churnDir = h + "/Downloads/churn";
    QDir().mkpath(churnDir);
    // Takes down mode, size, modification and change time. The change time also gives away an edit
    // whose other traces were put back. Access time is left out, since merely reading can alter
    // it, and so is the folder the thread below keeps changing.
    const auto listing = [&] {
        std::string rows;
        QDirIterator it(h, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (p.startsWith(churnDir))
                continue;
            struct stat st;
            ::lstat(QFile::encodeName(p).constData(), &st);
            rows += QString("%1 %2 %3 %4.%5 %6.%7\n").arg(p).arg(st.st_mode).arg(st.st_size)
                        .arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec).arg(st.st_ctim.tv_sec).arg(st.st_ctim.tv_nsec)
                        .toStdString();
        }
        return rows;
    };
    const std::string before = listing();

    // Meanwhile one file keeps growing and others come and go.
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        QFile grow(churnDir + "/growing.log");
        grow.open(QIODevice::WriteOnly);
        // Seven names are used in turn, so files vanish and reappear under the same paths during
        // the walk.
        for (int i = 0; !stop; ++i) {
            grow.write(QByteArray(4096, 'g'));
            grow.flush();
            const QString p = churnDir + "/tmp" + QString::number(i % 7);
            write(p, "t");
            QFile::remove(p);
        }
    });
    // Limits of 1 byte let tiny and changing files count as big, so the later stages meet them
    // too.
    const DiskReport r = DiskScanner::run(h, {}, {}, {}, 1, 1);
    // The thread is stopped and joined before any check: it uses local variables, and destroying a
    // thread that was not joined ends the program.
    stop = true;
    churn.join();
    ::close(sock);

    EXPECT_GE(r.scannedFiles, 4); // plain, line\nbreak, bad-\xff-name, secret (root), the churn it met
    // Root ignores the mode bits and can list the closed folder, so nothing is unreadable then.
    if (!runningAsRoot()) {
        EXPECT_EQ(r.unreadableCount, 1);
        EXPECT_EQ(r.unreadable, QStringList{docs + "/closed"});
    }
    // Has to come before the folder's mode is restored, which would itself change the listing.
    EXPECT_EQ(listing(), before);
    ::chmod(QFile::encodeName(docs + "/closed").constData(), 0755);
    ::unlink(odd.constData()); // a name the temporary folder's clean-up cannot spell
}

TEST(DiskSummary, TextsInBothLanguages)
{
    TestHome home;
    DiskReport r;
    r.total = 500000000000;
    r.free = 120000000000;
    DiskFinding videos;
    videos.kind = DiskFinding::Kind::videos;
    videos.title = "Big videos";
    videos.detail = "2 videos over 300 MB.";
    videos.bytes = 900000000;
    DiskFinding closed;
    closed.title = "Music";
    closed.needsAccess = true;
    r.findings = {videos, closed};
    // Nine files, of which the summary shows six: one line for the disk, two findings, a heading,
    // six files and the note make eleven.
    for (int i = 0; i < 9; ++i)
        r.largest.append({"/home/u/Videos/f" + QString::number(i) + ".mkv", 400000000});

    setLanguage("en");
    const QStringList en = DiskScanner::summary(r).split('\n');
    ASSERT_EQ(en.size(), 11);
    // Used is total minus free: 500 - 120 = 380 GB.
    EXPECT_EQ(en[0], "Disk: 380 GB used, 120 GB free (of 500 GB).");
    EXPECT_EQ(en[1], "- Big videos: 900 MB — 2 videos over 300 MB.");
    EXPECT_EQ(en[2], "- Music: needs permission");
    EXPECT_EQ(en[3], "Largest files:");
    EXPECT_EQ(en[4], "- f0.mkv (400 MB) — /home/u/Videos");
    EXPECT_EQ(en[10], "Note: Nomlet didn't touch any file in this scan; it only looked.");

    setLanguage("tr");
    r.free = 600000000000; // more free than total: used is 0
    r.findings.clear();
    r.largest.clear();
    // With no findings and no large files their lines and the heading go too, leaving just the
    // first line and the note.
    EXPECT_EQ(DiskScanner::summary(r), "Disk: 0 B dolu, 600 GB boş (toplam 500 GB).\n"
                                       "Not: Nomlet bu taramada hiçbir dosyaya dokunmadı, yalnızca baktı.");
    r.findings = {closed};
    EXPECT_EQ(DiskScanner::summary(r).split('\n')[1], "- Music: izin gerekli");
    EXPECT_EQ(DiskScanner::size(999), "999 B");
    // Units are decimal: a KB is 1000 bytes, not 1024.
    EXPECT_EQ(DiskScanner::size(1000), "1 KB");
    // A path that doesn't exist gives zeros, which stand for an unknown volume.
    EXPECT_EQ(VolumeInfo::volume(home.root() + "/does/not/exist"), std::make_pair(qint64(0), qint64(0)));
}

TEST(DiskFindingKind, RawValues)
{
    // Covers the whole enumeration only while largest is its last value and the numbers have no
    // gaps.
    for (int i = 0; i <= int(DiskFinding::Kind::largest); ++i)
        EXPECT_EQ(DiskFinding::fromRawValue(DiskFinding::rawValue(DiskFinding::Kind(i))), DiskFinding::Kind(i));
    // Case matters, and an unknown name gives no value instead of some default kind.
    EXPECT_FALSE(DiskFinding::fromRawValue("Downloads").has_value());
    EXPECT_EQ(DiskFinding::rawValue(DiskFinding::Kind::duplicates), "duplicates");
}

TEST_F(HomeTest, TwelveLargestInTheOrderFound)
{
    const QString h = home.root() + "/fake";
    // Written first but found second: equal sizes keep the order of the walk, not of creation.
    write(h + "/Documents/twin-b", randomBytes(200000, 1)); // same size as twin-a, found later
    write(h + "/Desktop/twin-a", randomBytes(200000, 2));
    // Steps of 8192 bytes keep the allocated sizes apart, from 50,000 for p0 to 131,920 for p10.
    // With the twins that makes thirteen files for twelve places.
    for (int i = 0; i < 11; ++i)
        write(h + "/Pictures/p" + QString::number(i), randomBytes(50000 + 8192 * i, quint32(10 + i)));
    // A video limit of 2^40 bytes is out of reach for these files, so only the big-file limit of
    // 4096 is at work.
    const DiskReport r = DiskScanner::run(h, {}, {}, {}, 4096, 1LL << 40);
    ASSERT_EQ(r.largest.size(), 12);
    EXPECT_EQ(QFileInfo(r.largest[0].first).fileName(), "twin-a"); // Desktop is walked before Documents
    EXPECT_EQ(QFileInfo(r.largest[1].first).fileName(), "twin-b");
    EXPECT_EQ(r.largest[0].second, r.largest[1].second);
    EXPECT_EQ(QFileInfo(r.largest[2].first).fileName(), "p10");
    EXPECT_EQ(QFileInfo(r.largest[11].first).fileName(), "p1"); // the thirteenth, p0, is left out
}
