#include "system/DiskScanner.h"
#include "system/DuplicateFinder.h"
#include "support/TestHome.h"
#include "SystemTestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace testfiles;


TEST_F(HomeTest, NothingOpenedWithoutTwoFilesOfOneSize)
{
    const QString dir = home.root() + "/d";
    const QString a = write(dir + "/a", "1");
    const QString b = write(dir + "/b", "22");
    for (const QStringList& input : {QStringList{}, QStringList{a, b}}) {
        DuplicateFinder::Stats stats;
        EXPECT_TRUE(DuplicateFinder::groups(input, {}, &stats).empty());
        EXPECT_EQ(stats.filesOpened.load(), 0);
    }
}

// Pairs of files that differ in one byte (or not at all). Files are compared
// side by side in pieces of 256 KiB: the first MiB, then the last MiB (only
// above 2 MiB), then the rest; reading stops at the first piece that differs.
TEST_F(HomeTest, HeadTailAndWholeComparison)
{
    const qint64 MiB = 1048576;
    const qint64 piece = MiB / 4;
    const struct {
        const char* name;
        qint64 size;
        qint64 flip; // byte of the second file that differs; -1: identical
        bool grouped;
        qint64 bytesRead; // of each file
    } cases[] = {
        {"empty files", 0, -1, false, 0},
        {"one byte", 1, -1, true, 1},
        {"1.5 MiB differing after the head", MiB + MiB / 2, MiB + 10, false, MiB + piece},
        {"3 MiB, same head and tail, middle differs", 3 * MiB, MiB + MiB / 2, false, 2 * MiB + 3 * piece},
        {"3 MiB, last byte differs", 3 * MiB, 3 * MiB - 1, false, 2 * MiB},
        {"2 MiB exactly: no tail of its own", 2 * MiB, 2 * MiB - 1, false, 2 * MiB},
        {"2 MiB + 1: byte between head and tail", 2 * MiB + 1, MiB, false, 2 * MiB + 1},
        {"2 MiB + 1: first byte of the tail", 2 * MiB + 1, MiB + 1, false, MiB + piece},
        {"2 MiB + 1: last byte", 2 * MiB + 1, 2 * MiB, false, 2 * MiB},
        {"2 MiB + 1: identical", 2 * MiB + 1, -1, true, 2 * MiB + 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QByteArray bytes = randomBytes(c.size, quint32(++n));
        QByteArray other = bytes;
        if (c.flip >= 0)
            other[int(c.flip)] = char(~other[int(c.flip)]);
        const QString dir = home.root() + "/case" + QString::number(n);
        const QString a = write(dir + "/a", bytes);
        const QString b = write(dir + "/b", other);
        ASSERT_FALSE(a.isEmpty() || b.isEmpty());
        DuplicateFinder::Stats stats;
        const auto groups = DuplicateFinder::groups(QStringList{a, b}, {}, &stats);
        EXPECT_EQ(!groups.empty(), c.grouped) << c.name;
        EXPECT_EQ(stats.bytesRead.load(), 2 * c.bytesRead) << c.name;
        if (c.grouped) {
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].size, c.size);
            EXPECT_EQ(groups[0].urls, (QStringList{a, b}));
        }
    }
}

TEST_F(HomeTest, GroupsComeLargestWasteFirstInInputOrder)
{
    const QString dir = home.root() + "/d";
    // Sparse, so the test writes little: the contents are a head and zeros.
    const QString s1 = sparse(dir + "/s1", 10000000, "small");
    const QString l1 = sparse(dir + "/l1", 40000000, "large");
    const QString s2 = sparse(dir + "/s2", 10000000, "small");
    const QString s3 = sparse(dir + "/s3", 10000000, "small");
    const QString l2 = sparse(dir + "/l2", 40000000, "large");
    const QString other = sparse(dir + "/o", 10000000, "other");
    const auto groups = DuplicateFinder::groups(QStringList{s3, l1, s1, other, l2, s2});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size, 40000000);
    EXPECT_EQ(groups[0].wasted(), 40000000);
    EXPECT_EQ(groups[0].urls, (QStringList{l1, l2}));
    EXPECT_EQ(groups[1].wasted(), 20000000);
    EXPECT_EQ(groups[1].urls, (QStringList{s3, s1, s2}));
}

// A member that is replaced, vanishes or grows after the size pass, or that
// cannot be read, takes no part; the others still group.
TEST_F(HomeTest, MemberThatChangesIsLeftOut)
{
    const QByteArray bytes = randomBytes(2 * 1048576 + 5, 7);
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
        bool needsNonRoot;
    } cases[] = {
        {"vanishes", [](const QString& p) { QFile::remove(p); }, false},
        {"replaced by another file", [&](const QString& p) { QFile::remove(p); write(p, bytes); }, false},
        {"grows", [](const QString& p) { QFile f(p); f.open(QIODevice::Append); f.write("more"); }, false},
        {"unreadable", [](const QString& p) { ::chmod(QFile::encodeName(p).constData(), 0); }, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (c.needsNonRoot && runningAsRoot())
            continue; // root reads whatever the mode says
        for (int members : {3, 2}) {
            const QString dir = home.root() + QString("/c%1-%2").arg(++n).arg(members);
            QStringList paths;
            for (int i = 0; i < members; ++i)
                paths << write(dir + "/f" + QString::number(i), bytes);
            const QString victim = QFile::encodeName(paths[1]);
            DuplicateFinder::Stats stats;
            bool changed = false;
            stats.beforeOpen = [&](const QByteArray& path) {
                if (!changed && path == QFile::encodeName(paths[1])) {
                    changed = true;
                    c.change(paths[1]);
                }
            };
            const auto groups = DuplicateFinder::groups(paths, {}, &stats);
            if (members == 3) {
                ASSERT_EQ(groups.size(), 1u) << c.name;
                EXPECT_EQ(groups[0].urls, (QStringList{paths[0], paths[2]})) << c.name;
            } else {
                EXPECT_TRUE(groups.empty()) << c.name;
            }
        }
    }
}

TEST_F(HomeTest, CancellationIsAskedOncePerSize)
{
    const QString dir = home.root() + "/d";
    const QStringList paths = {write(dir + "/a1", "aaaa"), write(dir + "/a2", "aaaa"), write(dir + "/b1", "bbbbbb"),
                               write(dir + "/b2", "bbbbbb"), write(dir + "/c", "ccccccccc")};
    DuplicateFinder::Stats stats;
    EXPECT_TRUE(DuplicateFinder::groups(paths, [] { return true; }, &stats).empty());
    EXPECT_EQ(stats.filesOpened.load(), 0);

    int asked = 0;
    const auto groups = DuplicateFinder::groups(paths, [&] { return ++asked > 1; });
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(groups.size(), 1u); // the first size finished, the second never began
}

TEST_F(HomeTest, HardLinksAreOneFile)
{
    const QString dir = home.root() + "/d";
    const QString a = write(dir + "/a", "same bytes");
    const QString link = dir + "/a-link";
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_TRUE(DuplicateFinder::groups(QStringList{a, link}).empty());

    const QString copy = write(dir + "/copy", "same bytes");
    auto groups = DuplicateFinder::groups(QStringList{link, a, copy});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].urls, (QStringList{link, copy}));
}

// Nothing that is not a regular file is ever read, and nothing hangs.
TEST_F(HomeTest, SpecialFilesTakeNoPartAndNeverHang)
{
    const QString dir = home.root() + "/d";
    const QString a = write(dir + "/a", "0123");
    const QString fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString link = dir + "/link";
    ASSERT_TRUE(QFile::link(a, link));
    const QString loop = dir + "/loop";
    ASSERT_TRUE(QFile::link(loop, loop));
    // sysfs promises 4096 bytes and gives a handful: never hashed past its end.
    const QString shortA = "/sys/devices/system/cpu/online";
    const QString shortB = "/sys/devices/system/cpu/possible";

    QElapsedTimer timer;
    timer.start();
    const auto groups = DuplicateFinder::groups(QStringList{a, fifo, link, loop, "/dev/zero", shortA, shortB});
    EXPECT_TRUE(groups.empty());
    for (const QString& path : {fifo, link, loop, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), shortA})
        EXPECT_FALSE(DuplicateFinder::fullHash(path).has_value()) << path.toStdString();
    EXPECT_LT(timer.elapsed(), 30000); // none of them holds the scan
}

TEST_F(HomeTest, FullHashIsSha256InHexText)
{
    const QString dir = home.root() + "/d";
    EXPECT_EQ(DiskScanner::fullHash(write(dir + "/empty", "")),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(DiskScanner::fullHash(write(dir + "/abc", "abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_FALSE(DiskScanner::fullHash(dir + "/missing").has_value());

    // Across the read size, and a name that is not UTF-8.
    const QByteArray big = randomBytes(DuplicateFinder::kFullRead + 12345, 3);
    const QByteArray odd = QFile::encodeName(dir) + "/bad-\xff\xfe-name";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, big.constData(), size_t(big.size())), big.size());
    ::close(fd);
    const auto hash = DuplicateFinder::fullHash(odd);
    ASSERT_TRUE(hash.has_value());
    EXPECT_EQ(*hash, QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(*hash).hasMatch());
    ::unlink(odd.constData()); // a name the temporary folder's clean-up cannot spell
}

// Many files of one size are first told apart by partial digests.
TEST_F(HomeTest, ManyFilesOfOneSize)
{
    const QString dir = home.root() + "/many";
    QStringList paths;
    for (int i = 0; i < 70; ++i) // all different but the last two
        paths << write(dir + "/u" + QString::number(i), randomBytes(3000, quint32(i == 69 ? 68 : i)));
    QStringList same;
    for (int i = 0; i < 66; ++i) // one group larger than is compared side by side
        same << write(dir + "/s" + QString::number(i), randomBytes(5000, 1000));
    const auto groups = DuplicateFinder::groups(paths + same);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].urls, same);
    EXPECT_EQ(groups[1].urls, (QStringList{paths[68], paths[69]}));
}
