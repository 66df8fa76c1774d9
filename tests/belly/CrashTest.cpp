/*
 * Kills a helper process in the middle of a batch of eating and checks that no file is lost or
 * changed. crashMidEat() fills the desktop, starts the helper and kills it; then either a new
 * store or the shell script from the cloud belly puts things back. Both ways end in
 * expectAllBack(), which compares the disk with what crashMidEat() recorded in m_files, m_folders
 * and m_videoDigest, so crashMidEat() has to run first.
 */
#include "BellyFixture.h"

#include "platform/FileOps.h"
#include "platform/ProcessRunner.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace {

QByteArray randomBytes(qsizetype size)
{
    // The bytes may start uninitialized because generate() overwrites the whole range.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// Reads through the device instead of loading the file at once. The error text has 12 bytes and a
// SHA-256 digest 32, so a failed read never equals a real digest.
QByteArray digest(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return "<unreadable>";
    return hash.result();
}

// Two paths with different device numbers lie on different file systems, where a rename fails and
// a file has to be copied.
dev_t deviceOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// Hidden and system entries are listed too, so a leftover with a dot name shows up; sorting makes
// lists comparable with ==.
QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A helper eating many files and a few odd items (dot names, an item
// named .DS_Store, a folder whose name holds a line feed, a big file on
// another file system) is killed while the big file is being copied.
class CrashTest : public BellyTest {
protected:
    void TearDown() override
    {
        m_cross.reset();
        BellyTest::TearDown();
    }

    // `count` plain files, half of them before the odd items.
    void crashMidEat(int count)
    {
        const QString desk = home.desktop();
        QStringList first, second, odd;
        for (int i = 0; i < count; ++i) {
            const QString path = desk + QString("/yigin/f%1.bin").arg(i, 4, 10, QChar('0'));
            // Sizes run from 64 to 575 bytes, since bounded(512) gives 0 to 511. Random contents
            // reveal two files that were swapped.
            m_files.insert(path, randomBytes(64 + QRandomGenerator::global()->bounded(512)));
            (i < count / 2 ? first : second) << path;
        }
        const QString lineFeed = desk + "/satır\nsonu";
        for (const QString& path : {desk + "/proje/.env", desk + "/proje/.gitignore", desk + "/.gizli-not",
                                    desk + "/mac/.DS_Store", lineFeed + "/notlar.txt", lineFeed + "/ikinci.txt"}) {
            m_files.insert(path, randomBytes(100));
            odd << path;
        }
        // Recorded but never put in the batch: it must still be there, untouched, beside its eaten
        // neighbours.
        m_files.insert(desk + "/proje/kod.txt", "not eaten");
        for (auto it = m_files.begin(); it != m_files.end(); ++it)
            home.write(it.key().mid(home.home().size() + 1), it.value());
        m_folders = {desk, desk + "/yigin", desk + "/proje", desk + "/mac", lineFeed};

        // The order matters: with 2000 files, 1000 plain files and the 6 odd items come before the
        // big one and 1000 after it, so a kill at the big file finds items on both sides.
        QStringList batch = first + odd;
        // Another file system for a copy that takes a while: /dev/shm is one
        // wherever it exists.
        m_cross = std::make_unique<QTemporaryDir>("/dev/shm/nomlet-kaza-XXXXXX");
        if (m_cross->isValid() && deviceOf(m_cross->path()) != deviceOf(app())) {
            m_video = m_cross->path() + "/video.bin";
            QFile video(m_video);
            EXPECT_TRUE(video.open(QIODevice::WriteOnly));
            // One random block of 1 MiB written 256 times gives 256 MiB, long enough for the
            // polling below to see the copy under way.
            const QByteArray block = randomBytes(1 << 20);
            for (int i = 0; i < 256; ++i)
                video.write(block);
            video.close();
            m_videoDigest = digest(m_video);
            batch << m_video;
        } else {
            std::puts("no second file system at /dev/shm: the cross-device item is left out");
            m_cross.reset();
        }
        batch += second;

        // Paths end in a zero byte because one folder name holds a line feed, which would split a
        // list made of lines.
        QByteArray list;
        for (const QString& path : batch)
            list += QFile::encodeName(path) + '\0';
        const QString listFile = home.root() + "/list";
        QFile out(listFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(list);
        out.close();

        QProcess helper;
        helper.start(QStringLiteral(NOMLET_HELPER_DIR "/belly_eater"), {app(), cloud(), desk, listFile});
        ASSERT_TRUE(helper.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        bool due = false;
        // Ends at the right moment, after 60 seconds, or when the helper exits by itself; `due`
        // tells the first from the other two.
        while (!due && clock.elapsed() < 60000 && helper.state() == QProcess::Running) {
            if (m_cross) {
                // Kill it while the big file's half copy is on its way.
                QDirIterator walk(app() + "/Karin", QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                   QDirIterator::Subdirectories);
                while (walk.hasNext() && !due)
                    due = FileOps::isPartialCopy(QFileInfo(walk.next()).fileName());
            } else {
                // Without a big file the sign is the pile shrinking to half: with 400 files, the
                // kill comes once 200 or fewer are left.
                due = QDir(desk + "/yigin").entryList(QDir::Files).size() <= count / 2;
            }
        }
        ::kill(pid_t(helper.processId()), SIGKILL);
        // The process has to be gone before the disk is examined, or it could still change what
        // the checks read.
        helper.waitForFinished();
        ASSERT_TRUE(due) << "the helper was not caught mid-batch";
        // At least one plain file must remain, otherwise the whole batch was done and the kill
        // interrupted nothing.
        ASSERT_GT(QDir(desk + "/yigin").entryList(QDir::Files).size(), 0) << "the batch ended before the kill";
        if (m_cross) {
            EXPECT_EQ(digest(m_video), m_videoDigest); // never touched before the copy is whole
        }
    }

    // Every file at its old place, byte for byte; nothing else there (no
    // half copy, no "name 2"); the bellies hold nothing but notes.
    void expectAllBack() const
    {
        QHash<QString, QStringList> expected;
        for (const QString& folder : m_folders)
            expected[folder];
        // Compares contents and, in the same pass, groups the file names by folder for the listing
        // check below.
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            EXPECT_EQ(read(it.key()), it.value()) << "lost or changed: " << it.key().toStdString();
            expected[QFileInfo(it.key()).path()] << QFileInfo(it.key()).fileName();
        }
        // A listing also shows subfolders, so those known from m_folders are added: the desktop
        // expects yigin, proje, mac and the line feed folder beside its own file .gizli-not.
        for (const QString& folder : m_folders) {
            QStringList names = expected.value(folder);
            for (const QString& sub : m_folders) {
                if (QFileInfo(sub).path() == folder)
                    names << QFileInfo(sub).fileName();
            }
            names.removeDuplicates();
            names.sort();
            EXPECT_EQ(entriesOf(folder), names) << folder.toStdString();
        }
        if (m_cross) {
            EXPECT_EQ(entriesOf(m_cross->path()), QStringList{"video.bin"});
            EXPECT_EQ(digest(m_video), m_videoDigest);
        }
        // Slot folders may remain, but nothing in them except the two notes; a half copy or a
        // forgotten item fails here.
        for (const QString& belly : {app() + "/Karin", cloud()}) {
            for (const QFileInfo& slot : QDir(belly).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                for (const QString& name : entriesOf(slot.absoluteFilePath()))
                    EXPECT_TRUE(name == ".eski-yer" || name == ".tasiniyor")
                        << "left in the belly: " << slot.fileName().toStdString() << "/" << name.toStdString();
            }
        }
    }

    // Null when there is no second file system; the checks of the big file test this pointer
    // first.
    std::unique_ptr<QTemporaryDir> m_cross;
    QString m_video;
    QByteArray m_videoDigest;
    // Maps the full old path to the contents. The big file is not in it and is compared by digest
    // instead.
    QHash<QString, QByteArray> m_files;
    QStringList m_folders;
};

} // namespace

TEST_F(CrashTest, KilledMidEatTheStoreAccountsForEverythingAndPutsItBack)
{
    crashMidEat(2000);
    // This store starts on what the killed helper left, so its index has to be rebuilt from the
    // slots on disk as well as from any saved list.
    auto store = testStore();
    // Every eaten item is indexed once, and only items that left home are.
    QSet<QString> indexed;
    for (const EatenFile& f : store->files()) {
        ASSERT_TRUE(f.storedPath);
        EXPECT_FALSE(indexed.contains(f.path)) << f.path.toStdString();
        indexed << f.path;
        EXPECT_FALSE(exists(f.path)) << "indexed but still at home: " << f.path.toStdString();
        EXPECT_EQ(read(*f.storedPath), m_files.value(f.path));
    }
    // Together with the loop above, this places each recorded file either at home or in the index,
    // never in both.
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        EXPECT_TRUE(exists(it.key()) || indexed.contains(it.key())) << "lost: " << it.key().toStdString();

    RestoreReport report;
    // The callback fills `report`, so it is read only after settle(0).
    store->restoreEverything([&](RestoreReport r) { report = r; });
    store->settle(0);
    EXPECT_TRUE(report.ok()) << report.problems.join('\n').toStdString() << " left " << report.leftInBelly;
    EXPECT_EQ(report.fromBelly, indexed.size());
    expectAllBack();
}

// The script works slot by slot with a few programs each: fewer files.
TEST_F(CrashTest, KilledMidEatTheScriptPutsEverythingBack)
{
    crashMidEat(400);
    // The script is found by its ending because its name is not fixed here; exactly one must
    // exist.
    const QStringList scripts = QDir(cloud()).entryList({"*.command"}, QDir::Files);
    ASSERT_EQ(scripts.size(), 1);
    ProcessRunner::Options o;
    o.program = QStringLiteral("/bin/bash");
    o.arguments = {cloud() + '/' + scripts.first()};
    // HOME points the script at the test's home, and the short PATH limits it to the system's own
    // programs.
    o.environment = QStringList{"HOME=" + home.home(), "PATH=/usr/bin:/bin", "NOMLET_TEST=1"};
    o.timeoutMs = 120000;
    const ProcessRunner::Result r = ProcessRunner::run(o);
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    // The kit speaks the helper's language.
    const QString out = QString::fromUtf8(r.stdoutBytes);
    EXPECT_TRUE(out.contains(", taşınamayan: 0.") || out.contains(", could not move: 0.")) << r.stdoutBytes.constData();
    expectAllBack();
    // The script leaves no slot behind, not even an empty one.
    EXPECT_EQ(QDir(app() + "/Karin").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}
