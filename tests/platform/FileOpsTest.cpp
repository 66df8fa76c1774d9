/*
 * Moves and creates real files through FileOps, then reads the disk back to see what is left at
 * both ends. Sources and targets lie in the test home or in a temporary folder under /dev/shm, so
 * that a move can be tried both within one file system and between two. Small helpers read
 * contents, link targets and inode data without following links. A test that needs the second file
 * system is skipped with a reason when there is none, while the refusal test then runs in the test
 * home alone.
 */
#include "support/TestHome.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

QByteArray enc(const QString& path) { return QFile::encodeName(path); }

// The marker stands in for a failed open, so a missing file cannot compare equal to an expected
// empty or real content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A link is looked at itself, so a dangling one counts as present. Any failure of lstat gives an
// empty optional, which is how the tests check that a path is gone.
std::optional<struct stat> lstatOf(const QString& path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

QString linkTarget(const QString& path)
{
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(enc(path).constData(), buf, sizeof buf);
    return n < 0 ? QString() : QString::fromUtf8(buf, n);
}

// The access time comes first, as utimensat expects it. A failed assertion here marks the test as
// failed but returns from this helper alone.
void setTimes(const QString& path, time_t atime, time_t mtime)
{
    const struct timespec times[2] = {{atime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, enc(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QString existsReason() { return QString::fromLocal8Bit(std::strerror(EEXIST)); }

class FileOpsTest : public HomeTest {
protected:
    // Paths start at the root, one level above where home.write puts its files:
    // home.write("tree/a.txt") is at("home/tree/a.txt").
    QString at(const QString& rel) const { return home.root() + '/' + rel; }

    // A folder on another file system than the test home, or an empty
    // optional with the reason in `m_noOtherFs`.
    QString otherFs()
    {
        // The folder is made on the first call and shared by later calls in the same test. The
        // optional keeps it alive until the fixture goes, and QTemporaryDir then deletes it with
        // its contents.
        if (!m_shm) {
            m_shm.emplace(QStringLiteral("/dev/shm/nomlet-test-XXXXXX"));
            const auto shm = lstatOf(m_shm->path());
            const auto here = lstatOf(home.root());
            // Both lstat results are checked before the device numbers are compared, since the
            // next branch dereferences them. Equal devices must count as no other file system: a
            // plain rename would work there and the copying path would go untested.
            if (!m_shm->isValid() || !shm || !here)
                m_noOtherFs = "no /dev/shm to move across file systems";
            else if (shm->st_dev == here->st_dev)
                m_noOtherFs = "/dev/shm is on the same file system as the test home";
        }
        return m_noOtherFs.empty() ? m_shm->path() : QString();
    }

    std::optional<QTemporaryDir> m_shm;
    std::string m_noOtherFs;
};

// Declares the variable in the caller's scope, so it cannot be wrapped in a block. GTEST_SKIP
// returns from the function it stands in, so this belongs directly in a test body.
#define REQUIRE_OTHER_FS(dir)                  \
    const QString dir = otherFs();             \
    if (dir.isEmpty())                         \
        GTEST_SKIP() << m_noOtherFs;

TEST_F(FileOpsTest, RefusesEveryKindOfExistingTarget)
{
    const QString other = otherFs();
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        std::function<bool(const QString&)> unchanged;
    };
    // Each kind is one that a careless move would miss: a plain rename replaces a file with a file
    // and an empty folder with a folder, and an existence check that follows links sees nothing at
    // a dangling one.
    const Case cases[] = {
        {"file", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); f.write("theirs"); },
         [](const QString& p) { return readFile(p) == "theirs"; }},
        {"empty folder", [](const QString& p) { QDir().mkdir(p); },
         [](const QString& p) { return QDir(p).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }},
        {"dangling symlink", [](const QString& p) { ASSERT_EQ(::symlink("nowhere", enc(p).constData()), 0); },
         [](const QString& p) { return linkTarget(p) == "nowhere"; }},
    };
    // With both places this makes 2 x 3 x 2 = 12 moves, and 6 when only the test home is
    // available.
    QStringList places{home.root()};
    if (!other.isEmpty())
        places << other;

    for (const QString& place : places) {
        for (const Case& c : cases) {
            for (const bool sourceIsFolder : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 in %2, source %3").arg(c.name, place, sourceIsFolder ? "folder" : "file").toStdString());
                const QString source = sourceIsFolder ? QFileInfo(home.write("src-dir/inner.txt", "mine")).absolutePath()
                                                      : home.write("src.txt", "mine");
                const QString target = place + "/target";
                c.make(target);

                const Result<void> moved = FileOps::moveNoReplace(source, target);
                EXPECT_FALSE(moved.ok());
                EXPECT_EQ(moved.error(), existsReason());
                EXPECT_TRUE(c.unchanged(target));
                EXPECT_EQ(readFile(sourceIsFolder ? source + "/inner.txt" : source), "mine");

                // The first call removes a file or the link itself, the second a folder; the one
                // that does not apply does nothing. The name has to be free before the next case
                // makes its own target there.
                QFile::remove(target);
                QDir(target).removeRecursively();
                if (sourceIsFolder)
                    QDir(source).removeRecursively();
            }
        }
    }
}

TEST_F(FileOpsTest, MovesWithinOneFileSystemByRenaming)
{
    const QString file = home.write("a.txt", "alpha");
    home.write("tree/sub/b.txt", "beta");
    ASSERT_EQ(::symlink("sub/b.txt", enc(at("home/tree/link")).constData()), 0);
    // Taken before the move, as the path no longer resolves afterwards.
    const ino_t fileInode = lstatOf(file)->st_ino;

    const Result<void> movedFile = FileOps::moveNoReplace(file, at("moved.txt"));
    ASSERT_TRUE(movedFile.ok()) << movedFile.error().toStdString();
    const Result<void> movedTree = FileOps::moveNoReplace(at("home/tree"), at("moved-tree"));
    ASSERT_TRUE(movedTree.ok()) << movedTree.error().toStdString();

    EXPECT_FALSE(lstatOf(file));
    EXPECT_FALSE(lstatOf(at("home/tree")));
    EXPECT_EQ(lstatOf(at("moved.txt"))->st_ino, fileInode); // renamed, not copied
    EXPECT_EQ(readFile(at("moved.txt")), "alpha");
    EXPECT_EQ(readFile(at("moved-tree/sub/b.txt")), "beta");
    EXPECT_EQ(linkTarget(at("moved-tree/link")), "sub/b.txt");
}

TEST_F(FileOpsTest, MovesAFileAcrossFileSystemsKeepingBytesModeAndTimes)
{
    REQUIRE_OTHER_FS(other);
    // The 17 bytes past 3 MiB keep the size from being a multiple of a usual buffer size, so the
    // last read is a short one. The fixed seed gives the same bytes on each run.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized); // several copy buffers
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString source = home.write("big.bin", bytes);
    ASSERT_EQ(::chmod(enc(source).constData(), 0640), 0);
    // Set after the content is written, which would change the modification time. The two values
    // differ, so swapping them would show.
    setTimes(source, 1500000000, 1400000000);

    const QString target = other + "/big.bin";
    const Result<void> moved = FileOps::moveNoReplace(source, target);
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();

    EXPECT_FALSE(lstatOf(source));
    // The times are read before the content is compared, since reading the target may update its
    // access time.
    const auto st = lstatOf(target);
    ASSERT_TRUE(st);
    EXPECT_TRUE(S_ISREG(st->st_mode));
    EXPECT_EQ(st->st_mode & 07777, 0640u);
    EXPECT_EQ(st->st_mtim.tv_sec, 1400000000);
    EXPECT_EQ(st->st_atim.tv_sec, 1500000000);
    EXPECT_EQ(readFile(target), bytes);
}

TEST_F(FileOpsTest, MovesAFolderTreeAcrossFileSystems)
{
    REQUIRE_OTHER_FS(other);
    home.write("tree/a.txt", "alpha");
    home.write("tree/sub/b.txt", "beta");
    QDir().mkpath(at("home/tree/empty"));
    ASSERT_EQ(::symlink("../a.txt", enc(at("home/tree/sub/link")).constData()), 0);
    ASSERT_EQ(::symlink("/nonexistent/target", enc(at("home/tree/dangling")).constData()), 0);
    ASSERT_EQ(::chmod(enc(at("home/tree/sub")).constData(), 0750), 0);
    // Folder times are set once the entries exist, because adding an entry changes the folder's
    // modification time. The same holds for a copy, so the checks below fail if a folder gets its
    // times before its contents.
    setTimes(at("home/tree/sub"), 1300000000, 1200000000);
    setTimes(at("home/tree"), 1300000000, 1100000000);

    const QString target = other + "/tree";
    const Result<void> moved = FileOps::moveNoReplace(at("home/tree"), target);
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();

    EXPECT_FALSE(lstatOf(at("home/tree")));
    EXPECT_EQ(readFile(target + "/a.txt"), "alpha");
    EXPECT_EQ(readFile(target + "/sub/b.txt"), "beta");
    EXPECT_TRUE(QFileInfo(target + "/empty").isDir());
    EXPECT_TRUE(S_ISLNK(lstatOf(target + "/sub/link")->st_mode));
    EXPECT_EQ(linkTarget(target + "/sub/link"), "../a.txt");
    EXPECT_EQ(linkTarget(target + "/dangling"), "/nonexistent/target");
    EXPECT_EQ(lstatOf(target + "/sub")->st_mode & 07777, 0750u);
    EXPECT_EQ(lstatOf(target + "/sub")->st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(lstatOf(target)->st_mtim.tv_sec, 1100000000);
}

TEST_F(FileOpsTest, FailedCrossCopyRemovesOnlyItsCopyAndKeepsTheSource)
{
    REQUIRE_OTHER_FS(other);
    // A pipe cannot be copied: the move fails after part of the tree is copied.
    home.write("tree/a.txt", "alpha");
    // In name order the pipe falls between a.txt and z, so a walk in that order has copied one
    // file and not yet reached the other.
    home.write("tree/z/b.txt", "beta");
    ASSERT_EQ(::mkfifo(enc(at("home/tree/m-pipe")).constData(), 0600), 0);

    const Result<void> moved = FileOps::moveNoReplace(at("home/tree"), other + "/tree");
    EXPECT_FALSE(moved.ok());
    EXPECT_FALSE(moved.error().isEmpty());
    EXPECT_FALSE(lstatOf(other + "/tree"));
    EXPECT_EQ(readFile(at("home/tree/a.txt")), "alpha");
    EXPECT_EQ(readFile(at("home/tree/z/b.txt")), "beta");
    EXPECT_TRUE(S_ISFIFO(lstatOf(at("home/tree/m-pipe"))->st_mode));
}

// A writer that holds the file open but pauses for longer than the copy
// takes leaves size and time unchanged: the original stays, and what the
// writer adds afterwards lands in it. A file only read meanwhile moves.
TEST_F(FileOpsTest, AFileHeldOpenForWritingStaysWhereItIs)
{
    REQUIRE_OTHER_FS(other);
    const struct {
        const char* name;
        bool inFolder;
        int access;
        bool moves;
    } cases[] = {
        {"a file being written", false, O_WRONLY, false},
        {"a file in a folder being written", true, O_RDWR, false},
        {"a file being read", false, O_RDONLY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction is reversed here: the source is on the other file system and the target in
        // the test home.
        const QString item = other + (c.inFolder ? "/indirme" : "/indirme.bin");
        const QString file = c.inFolder ? item + "/parca.bin" : item;
        QDir().mkpath(QFileInfo(file).path());
        const QByteArray first(64 * 1024, 'a');
        {
            // The block closes this handle before the move, leaving the descriptor opened below as
            // the one under test.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(first);
        }
        // Appending puts the later write behind the first 65536 bytes, so a kept file ends at
        // 131072. Without it the write would start at offset 0 and overwrite them.
        const int fd = ::open(enc(file).constData(), c.access | (c.access == O_RDONLY ? 0 : O_APPEND));
        ASSERT_GE(fd, 0);

        const QString target = at("home/indirme");
        const Result<void> moved = FileOps::moveNoReplace(item, target);
        if (c.access != O_RDONLY) {
            // The descriptor follows the inode, not the path. Had the original been deleted, this
            // write would still succeed and its bytes would be lost, which the check of the
            // doubled content by path would reveal.
            ASSERT_EQ(::write(fd, first.constData(), size_t(first.size())), first.size()); // the writer goes on
        }
        ::close(fd);

        EXPECT_EQ(moved.ok(), c.moves) << moved.error().toStdString();
        if (c.moves) {
            EXPECT_EQ(readFile(target), first);
            EXPECT_FALSE(lstatOf(item));
            QFile::remove(target);
        } else {
            EXPECT_EQ(moved.error(), QString::fromLatin1(FileOps::kChangedWhileCopied));
            EXPECT_EQ(readFile(file), first + first);
            EXPECT_FALSE(lstatOf(target));
            // Hidden entries are listed too, so a leftover whose name starts with a dot is also
            // found.
            EXPECT_EQ(QDir(at("home")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("yarim"),
                      QStringList());
            QDir(item).removeRecursively();
            QFile::remove(item);
        }
    }
}

TEST_F(FileOpsTest, MissingSourceIsAnError)
{
    const Result<void> moved = FileOps::moveNoReplace(at("nothing"), at("target"));
    EXPECT_FALSE(moved.ok());
    EXPECT_EQ(moved.error(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(lstatOf(at("target")));
}

TEST_F(FileOpsTest, CreateExclusiveWritesANewFileOnly)
{
    const QString fresh = at("fresh.txt");
    const Result<void> made = FileOps::createExclusive(fresh, "new bytes", 0600);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_EQ(readFile(fresh), "new bytes");
    // A common umask such as 022 takes nothing from 0600, so the mode can be compared exactly.
    EXPECT_EQ(lstatOf(fresh)->st_mode & 0777, 0600u);

    const QString file = home.write("taken.txt", "theirs");
    QDir().mkdir(at("folder"));
    // The link points into an existing folder, so an open that followed it could really create the
    // file, and the last check would notice.
    ASSERT_EQ(::symlink(enc(at("would-be-created")).constData(), enc(at("dangling")).constData()), 0);
    for (const QString& taken : {file, at("folder"), at("dangling")}) {
        SCOPED_TRACE(taken.toStdString());
        const Result<void> made = FileOps::createExclusive(taken, "mine");
        EXPECT_FALSE(made.ok());
        EXPECT_EQ(made.error(), existsReason());
    }
    EXPECT_EQ(readFile(file), "theirs");
    EXPECT_FALSE(lstatOf(at("would-be-created"))); // the link was not followed
}

} // namespace
