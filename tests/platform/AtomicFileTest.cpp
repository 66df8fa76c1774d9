/*
 * Writes and reads real files in a test's own home and checks what is left on the disk afterwards.
 * The write tests look at the content, the mode and the folder's full listing, because a leftover
 * temporary file shows only there. The read test takes paths that are absent, too big or no plain
 * file, and checks that each is told apart without blocking.
 */
#include "support/TestHome.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The marker tells a file that cannot be opened from an empty one, which one test writes on
// purpose.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// lstat looks at a link itself, not at its target. The mask drops the file type and leaves the
// permission bits; a failed call gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicFileTest : public HomeTest {
protected:
    QStringList names() const
    {
        // Hidden and System are needed to see dot files, dangling links and FIFOs.
        return QDir(home.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(AtomicFileTest, ReplacesWholeAndKeepsOrSetsTheMode)
{
    const QString path = home.root() + "/state.json";
    ASSERT_TRUE(AtomicFile::write(path, "first").ok());
    EXPECT_EQ(contents(path), "first");
    EXPECT_EQ(modeOf(path), 0644u);
    // Differs from the 0644 of a new file, so a kept mode can be told from a fresh one.
    ASSERT_TRUE(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    ASSERT_TRUE(AtomicFile::write(path, "second").ok());
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(modeOf(path), 0640u); // kept
    ASSERT_TRUE(AtomicFile::write(path, "", 0600).ok());
    EXPECT_EQ(contents(path), "");
    EXPECT_EQ(modeOf(path), 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(names(), QStringList({"home", "state.json"}));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne)
{
    const QString path = home.root() + "/state.json";
    ASSERT_TRUE(AtomicFile::write(path, "kept").ok());
    // The name is a folder now: the rename fails after the data was written.
    const QString folder = home.root() + "/folder";
    QDir().mkpath(folder + "/inside");
    const Result<void> failed = AtomicFile::write(folder, "new");
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    EXPECT_FALSE(AtomicFile::write(home.root() + "/no-such-folder/x", "new").ok());
    EXPECT_EQ(contents(path), "kept");
    EXPECT_EQ(names(), QStringList({"folder", "home", "state.json"}));
}

TEST_F(AtomicFileTest, ALinkIsReplacedOrFollowedAsAsked)
{
    const QString target = home.root() + "/target";
    ASSERT_TRUE(AtomicFile::write(target, "target").ok());
    const QString link = home.root() + "/link";
    ASSERT_TRUE(QFile::link(target, link));
    // The -1 fills the mode's place so that the link choice can be given.
    ASSERT_TRUE(AtomicFile::write(link, "through", -1, AtomicFile::Links::follow).ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), "through");
    // Without that choice the link itself gives way to a plain file, and its old target keeps
    // "through".
    ASSERT_TRUE(AtomicFile::write(link, "own").ok());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(link), "own");
    EXPECT_EQ(contents(target), "through");
}

TEST_F(AtomicFileTest, ReadingNeverWaitsOnWhatIsNoFile)
{
    const QString fifo = home.root() + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = home.root() + "/dangling";
    ASSERT_TRUE(QFile::link(home.root() + "/nothing", link));
    const QString big = home.root() + "/big";
    writeFileOfSize(big, 2000);
    const QString plain = home.root() + "/plain";
    ASSERT_TRUE(AtomicFile::write(plain, "abc\n").ok());

    struct Case {
        QString path;
        bool exists;
        bool ok;
        bool notAFile;
    };
    const Case cases[] = {
        {plain, true, true, false},           {home.root() + "/absent", false, false, false},
        {fifo, true, false, true},            {home.root(), true, false, true},
        {link, true, false, false},           {big, true, false, false},
    };
    QElapsedTimer clock;
    clock.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The limit of 1000 bytes refuses the file of 2000 and lets the 4 bytes of the plain one
        // through.
        const AtomicFile::Contents in = AtomicFile::read(c.path, 1000);
        EXPECT_EQ(in.exists, c.exists);
        EXPECT_EQ(in.ok, c.ok);
        EXPECT_EQ(in.notAFile, c.notAFile);
        // An absent file is no error, but a dangling link is: the link exists and cannot be read.
        EXPECT_EQ(in.error.isEmpty(), c.ok || !c.exists);
    }
    EXPECT_LT(clock.elapsed(), 30000); // a FIFO never holds a read
    EXPECT_EQ(AtomicFile::read(plain).bytes, "abc\n");
}

} // namespace
