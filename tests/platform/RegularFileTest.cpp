/*
 * Checks which paths may be read or opened as files, how the end of a large file is fetched, and
 * how a log shared by many threads stays within its size. The cases build their files under the
 * fixture's home and then call the code under test on those paths. The log case writes through
 * LogFile from several threads, joins them, and only then reads both files back with plain QFile
 * to judge the raw bytes.
 */
#include "platform/LogFile.h"
#include "platform/RegularFile.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

class RegularFileTest : public HomeTest {
protected:
    // Sets the mode after closing, because the mode a new file gets from open depends on the
    // process umask, and the ownPrivate rule is judged by these exact bits.
    QString make(const QString& name, const QByteArray& bytes, QFile::Permissions mode)
    {
        const QString path = home.root() + '/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_TRUE(f.setPermissions(mode));
        return path;
    }
};

constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;

// What each rule lets through; none of it waits, a FIFO opened to write
// included.
TEST_F(RegularFileTest, RulesDecideWhatCountsAsAFile)
{
    const QString own = make("own", "mine", kPrivate);
    const QString shared = make("shared", "ours", kPrivate | QFile::ReadOther);
    const QString link = home.root() + "/link";
    ASSERT_TRUE(QFile::link(own, link));
    const QString fifo = home.root() + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const RegularFile::Rules any;
    const RegularFile::Rules noLinks{.noLinks = true};
    const RegularFile::Rules mine{.noLinks = true, .ownPrivate = true};
    // The same path appears under different rules, so a changed result comes from the rule alone:
    // the shared file passes without rules and fails ownPrivate, the link passes until noLinks is
    // set.
    const struct {
        QString path;
        RegularFile::Rules rules;
        bool ok;
    } cases[] = {
        {own, mine, true},     {shared, any, true},    {shared, mine, false}, {link, any, true},
        {link, noLinks, false}, {fifo, any, false},    {home.root(), any, false},
    };
    QElapsedTimer clock;
    clock.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RegularFile::Contents in = RegularFile::read(c.path, 100, c.rules);
        EXPECT_EQ(in.ok, c.ok);
        // Each refusal here must be reported as notAFile, also the one caused only by the mode of
        // the shared file.
        EXPECT_EQ(in.notAFile, !c.ok);
        // The paths all exist already, so O_CREAT makes nothing new, and without O_TRUNC the
        // content of "own" survives for the read after the loop.
        const RegularFile::Opened out = RegularFile::open(c.path, O_WRONLY | O_APPEND | O_CREAT, c.rules);
        EXPECT_EQ(out.fd >= 0, c.ok);
        if (out.fd >= 0)
            ::close(out.fd);
    }
    EXPECT_LT(clock.elapsed(), 30000); // a FIFO never holds a read
    EXPECT_EQ(RegularFile::read(own, 100).bytes, "mine");
}

TEST_F(RegularFileTest, TheTailOfAHugeFileIsItsLastBytesOnly)
{
    const QString big = home.root() + "/big";
    // 300 << 20 is 314572800 bytes, far above the 1 << 20 that the read further down allows.
    writeFileOfSize(big, qint64(300) << 20); // sparse
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("son satir\n");
    f.close();
    // The appended line is exactly 10 bytes with its newline, so a tail of 10 must return it whole
    // and none of the bytes before it.
    const RegularFile::Contents tail = RegularFile::tail(big, 10);
    EXPECT_TRUE(tail.ok);
    EXPECT_TRUE(tail.cut);
    EXPECT_EQ(tail.bytes, "son satir\n");
    EXPECT_FALSE(RegularFile::read(big, 1 << 20).ok); // whole: too big

    const QString small = make("small", "abc", kPrivate);
    const RegularFile::Contents whole = RegularFile::tail(small, 10);
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.bytes, "abc");
}

// Many threads append at once across several moves aside: every line stays
// whole, the two files keep to their bound, and the newest line is in the
// current one.
TEST_F(RegularFileTest, TheLogKeepsWholeLinesWithinItsBound)
{
    const QString log = home.root() + "/olaylar.log";
    const QByteArray body(150, 'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < 6; ++t) {
        // Takes t by value because the loop changes it while the thread runs; log and body may go
        // by reference since the threads are joined before either ends.
        writers.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i)
                LogFile::append(log, QByteArray::number(t) + ' ' + body + '\n');
        });
    }
    for (std::thread& w : writers)
        w.join();
    // Written after the joins, so no other line can follow it.
    LogFile::append(log, "son\n");

    QByteArray both;
    // The older file comes first, so the joined bytes end with the newest line. Opening the older
    // one also proves that at least one move took place.
    for (const QString& file : {LogFile::previous(log), log}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        both += f.readAll();
    }
    EXPECT_LE(both.size(), 2 * LogFile::kMaxBytes + 4096); // lines in flight at a move
    const QList<QByteArray> lines = both.split('\n');
    // A line is one digit, a space and 150 letters, 152 bytes without its newline. The last two
    // pieces are left out: "son" and the empty piece after the final newline.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i)
        ASSERT_EQ(lines[i].size(), 152) << i;
    EXPECT_EQ(LogFile::lastLines(log, 1), QStringList{"son"});
}

} // namespace
