/*
 * Checks folder handles against real directories, links and a second file system. Each test opens
 * handles by absolute path, works through them with move and write, then looks at the disk by
 * plain path to see where the data really landed. Refusals are compared as error text, so each
 * case pins one errno and not just a failure. The tests share only the fixture's home folder, and
 * each builds its own tree there.
 */
#include "platform/FolderHandle.h"

#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QString reason(int err)
{
    // Matches an error only if the handle's message is exactly the system's text for that errno,
    // with nothing added.
    return QString::fromLocal8Bit(std::strerror(err));
}

class FolderHandleTest : public HomeTest {
protected:
    QString at(const QString& relative) const { return home.root() + '/' + relative; }
};

// A link anywhere on the way stops the opening; missing folders are made
// only when asked, and the first one made is named.
TEST_F(FolderHandleTest, OpensStepByStepWithoutFollowingLinks)
{
    QDir().mkpath(at("a/b"));
    QDir().mkpath(at("elsewhere"));
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("a/link")));

    const Result<FolderHandle> plain = FolderHandle::open(at("a/b"));
    ASSERT_TRUE(plain.ok()) << plain.error().toStdString();
    EXPECT_EQ(plain.value().path(), at("a/b"));
    EXPECT_EQ(FolderHandle::open(at("a/link")).error(), reason(ELOOP));
    // Permission to create must not weaken the link check: the next line makes sure no folder "c"
    // appeared behind the link before the refusal.
    EXPECT_EQ(FolderHandle::open(at("a/link/c"), true).error(), reason(ELOOP));
    EXPECT_FALSE(QFileInfo::exists(at("elsewhere/c")));
    EXPECT_EQ(FolderHandle::open(at("a/yok")).error(), reason(ENOENT));
    // Relative paths are refused, and so is "..", even where, as in a/b/../b, it would lead back
    // to an existing folder.
    EXPECT_EQ(FolderHandle::open("a/b").error(), reason(EINVAL));
    EXPECT_EQ(FolderHandle::open(at("a/b/../b")).error(), reason(EINVAL));

    QString made;
    const Result<FolderHandle> created = FolderHandle::open(at("a/yeni/alt"), true, &made);
    ASSERT_TRUE(created.ok());
    // Two folders were missing, a/yeni and a/yeni/alt; the topmost is reported, and removing that
    // one would undo the whole creation.
    EXPECT_EQ(made, at("a/yeni"));
    EXPECT_TRUE(QFileInfo(at("a/yeni/alt")).isDir());
}

// Once held, a folder stays the folder that was checked: swapping its path
// for a link sends nothing through the link.
TEST_F(FolderHandleTest, WorkThroughAHandleStaysInTheHeldFolder)
{
    home.write("kaynak/a.txt", "a");
    home.write("hedef/var.txt", "var");
    home.write("gizli/var.txt", "anahtar");
    const Result<FolderHandle> from = FolderHandle::open(home.home() + "/kaynak");
    const Result<FolderHandle> to = FolderHandle::open(home.home() + "/hedef");
    ASSERT_TRUE(from.ok() && to.ok());
    // Both handles must be open before this rename, and the rename must free the name before the
    // link can take it. From here "hedef" leads to "gizli", while the handle still means the
    // renamed folder.
    ASSERT_TRUE(QDir().rename(home.home() + "/hedef", home.home() + "/hedef-tasindi"));
    ASSERT_TRUE(QFile::link(home.home() + "/gizli", home.home() + "/hedef"));

    EXPECT_TRUE(FolderHandle::move(from.value(), "a.txt", to.value(), "a.txt").ok());
    EXPECT_EQ(read(home.home() + "/hedef-tasindi/a.txt"), "a");
    // The path is that of the folder now, not the text it was opened with.
    EXPECT_EQ(to.value().path(), home.home() + "/hedef-tasindi");
    // a.txt left with the first move, so the missing source is reported although the target name
    // is taken as well.
    EXPECT_EQ(FolderHandle::move(from.value(), "a.txt", to.value(), "var.txt").error(), reason(ENOENT));
    home.write("kaynak/b.txt", "b");
    EXPECT_EQ(FolderHandle::move(from.value(), "b.txt", to.value(), "var.txt").error(), reason(EEXIST));
    // A name must be a single component; "../b.txt" would leave the held folder.
    EXPECT_EQ(FolderHandle::move(from.value(), "b.txt", to.value(), "../b.txt").error(), reason(EINVAL));

    // A write replaces a link at its name, never what the link points to;
    // without `replace` nothing at the name is touched.
    ASSERT_TRUE(QFile::link(home.home() + "/gizli/var.txt", home.home() + "/hedef-tasindi/bag.txt"));
    EXPECT_TRUE(to.value().write("bag.txt", "yeni", true).ok());
    EXPECT_EQ(read(home.home() + "/gizli/var.txt"), "anahtar");
    EXPECT_FALSE(QFileInfo(home.home() + "/hedef-tasindi/bag.txt").isSymLink());
    EXPECT_EQ(read(home.home() + "/hedef-tasindi/bag.txt"), "yeni");
    EXPECT_EQ(to.value().write("var.txt", "yeni", false).error(), reason(EEXIST));
    EXPECT_EQ(read(home.home() + "/hedef-tasindi/var.txt"), "var");
    // Replacing a file must keep its permissions; the mask 07777 below drops the file type bits
    // from st_mode, so only the mode set here is compared.
    ASSERT_EQ(::chmod(QFile::encodeName(home.home() + "/hedef-tasindi/var.txt").constData(), 0640), 0);
    EXPECT_TRUE(to.value().write("var.txt", "yeni", true).ok());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(home.home() + "/hedef-tasindi/var.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Hidden entries are listed too, so a temporary file left behind by a write would show up, as
    // would b.txt from the refused moves.
    EXPECT_EQ(QDir(home.home() + "/hedef-tasindi").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.txt", "bag.txt", "var.txt"}));
    EXPECT_EQ(read(home.home() + "/gizli/var.txt"), "anahtar");
}

// Across file systems the move copies through the handles' own paths.
TEST_F(FolderHandleTest, AMoveAcrossFileSystemsGoesThroughTheHandles)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/nomlet-test-XXXXXX"));
    struct stat a, b;
    // The test means something only if the two device numbers differ, since a plain rename can't
    // cross file systems. The checks run left to right, so a and b are compared only after both
    // stat calls filled them.
    if (!shm.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(home.root()).constData(), &b) != 0
        || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no other file system to move to";
    home.write("kaynak/klasor/a.txt", "a");
    const Result<FolderHandle> from = FolderHandle::open(home.home() + "/kaynak");
    const Result<FolderHandle> to = FolderHandle::open(shm.path());
    ASSERT_TRUE(from.ok() && to.ok());
    const Result<void> moved = FolderHandle::move(from.value(), "klasor", to.value(), "klasor");
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
    EXPECT_EQ(read(shm.path() + "/klasor/a.txt"), "a");
    EXPECT_FALSE(QFileInfo::exists(home.home() + "/kaynak/klasor"));
    // Exactly one entry: the copied folder, with no partial copy beside it.
    EXPECT_EQ(QDir(shm.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"klasor"});
}

} // namespace
