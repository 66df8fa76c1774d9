#include "support/TestHome.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <ostream>
#include <thread>
#include <vector>

// Readable failures: QString as text, not as bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

QString repeat(const QString& piece, int times) { return piece.repeated(times); }

qsizetype bytes(const QString& name) { return QFile::encodeName(name).size(); }

// Everything in the table's folder: files, one folder and one dangling link.
const QStringList kFiles{
    "rapor.pdf", "rapor 2.pdf", "Notlar", ".env", "arsiv.tar.gz", "Notlar.", "a 2.pdf",
    repeat("x", 251) + ".pdf",    // 255 bytes, the most a name can hold
    repeat("ş", 125) + ".pdf",    // 254 bytes in two-byte letters
    repeat("e\u0301", 85),        // 255 bytes: e and a combining accent, 85 times
};

struct Row {
    QString wanted;
    QString free;
};

} // namespace

using FreeNameTest = HomeTest;

TEST_F(FreeNameTest, TakesTheFirstNameThatNamesNothing)
{
    const QString dir = home.home() + "/yer";
    for (const QString& f : kFiles)
        ASSERT_FALSE(home.write("yer/" + f, "x").isEmpty());
    QDir(dir).mkpath("Klasor.d");
    ASSERT_TRUE(QFile::link(dir + "/nowhere", dir + "/bag.lnk"));

    const Row rows[] = {
        {"yeni.pdf", "yeni.pdf"},
        {"rapor.pdf", "rapor 3.pdf"},
        {"a.pdf", "a.pdf"}, // a gap further up does not matter
        {"Notlar", "Notlar 2"},
        {".env", ".env 2"},
        {"arsiv.tar.gz", "arsiv.tar 2.gz"},
        {"Notlar.", "Notlar. 2"},
        {"Klasor.d", "Klasor 2.d"}, // a folder takes the name too
        {"bag.lnk", "bag 2.lnk"},   // and so does a link to nothing
        // Long names lose the end of their stem, whole characters only, so
        // that the counter and the extension still fit.
        {repeat("x", 251) + ".pdf", repeat("x", 249) + " 2.pdf"},
        {repeat("ş", 125) + ".pdf", repeat("ş", 124) + " 2.pdf"},
        {repeat("e\u0301", 85), repeat("e\u0301", 84) + " 2"},
        {repeat("y", 300) + ".txt", repeat("y", 251) + ".txt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.wanted.left(40).toStdString());
        const QString free = FreeName::find(dir + '/' + r.wanted);
        EXPECT_EQ(free, dir + '/' + r.free);
        EXPECT_LE(bytes(QFileInfo(free).fileName()), 255);
    }

    // A writer that names stem and extension itself gets the dot it asked for.
    EXPECT_EQ(FreeName::find(dir, "rapor", ".pdf"), dir + "/rapor 3.pdf");
    EXPECT_EQ(FreeName::find(dir, ".env", ""), dir + "/.env 2");
    EXPECT_EQ(FreeName::find(dir, "Notlar", "."), dir + "/Notlar 2.");
}

TEST_F(FreeNameTest, MovesAndCreatesUnderTheFreeNameWithoutTouchingWhatIsThere)
{
    const QString dir = home.home() + "/yer";
    const QString longName = repeat("ş", 125) + ".pdf";
    home.write("yer/" + longName, "theirs");
    const QString incoming = home.write("gelen/" + longName, "mine");

    const Result<QString> moved = FreeName::moveTo(incoming, dir + '/' + longName);
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
    EXPECT_EQ(moved.value(), dir + '/' + repeat("ş", 124) + " 2.pdf");
    EXPECT_FALSE(QFile::exists(incoming));

    const Result<QString> made = FreeName::create(dir, repeat("ş", 125), ".pdf", "new");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_EQ(made.value(), dir + '/' + repeat("ş", 124) + " 3.pdf");

    for (const auto& [path, content] : {std::pair{dir + '/' + longName, "theirs"},
                                        std::pair{moved.value(), "mine"}, std::pair{made.value(), "new"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(f.readAll(), QByteArray(content));
    }

    // A source that is gone is the reason itself, not a hunt for names.
    const Result<QString> gone = FreeName::moveTo(incoming, dir + "/x.pdf");
    EXPECT_FALSE(gone.ok());
    EXPECT_FALSE(gone.error().isEmpty());
    EXPECT_FALSE(QFile::exists(dir + "/x.pdf"));
}

// Movers racing for one name each end up with a name of their own.
TEST_F(FreeNameTest, ConcurrentMovesNeverShareAName)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 15;
    const QString dir = home.home() + "/yer";
    QDir().mkpath(dir);
    std::vector<QStringList> got(kThreads);
    std::vector<QStringList> failures(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i)
            home.write(QStringLiteral("kaynak/%1/%2/Tablo.xlsx").arg(t).arg(i), QByteArray::number(t * 100 + i));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const QString from = home.home() + QStringLiteral("/kaynak/%1/%2/Tablo.xlsx").arg(t).arg(i);
                const Result<QString> moved = FreeName::moveTo(from, dir + "/Tablo.xlsx");
                if (moved)
                    got[t] << moved.value();
                else
                    failures[t] << moved.error();
            }
        });
    }
    for (auto& th : threads)
        th.join();

    QSet<QString> all;
    QSet<QByteArray> contents;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(failures[t].isEmpty()) << failures[t].join('\n').toStdString();
        for (const QString& p : got[t]) {
            all.insert(p);
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            contents.insert(f.readAll());
        }
    }
    EXPECT_EQ(all.size(), kThreads * kEach);
    EXPECT_EQ(contents.size(), kThreads * kEach); // nothing replaced on the way
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), kThreads * kEach);
}
