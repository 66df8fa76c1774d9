#include "ai/AILog.h"
#include "ai/MemoryFile.h"
#include "platform/Paths.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

class MemoryAndLog : public HomeTest {
protected:
    void SetUp() override { ASSERT_TRUE(Paths::makePrivateDir(Paths::dataDir())); }
    QString data() const { return Paths::dataDir(); }
};

TEST_F(MemoryAndLog, NotesAreTrimmedLinesWithoutEmptyOnesAndCarriageReturnsStay)
{
    const MemoryFile memory(data());
    EXPECT_TRUE(memory.lines().isEmpty()); // no file yet

    writeFile(memory.path(), "  faturalar Belgeler'e  \n\n\t\n\tbana kısa yaz \t");
    EXPECT_EQ(memory.lines(), (QStringList{"faturalar Belgeler'e", "bana kısa yaz"}));

    writeFile(memory.path(), "bir\r\niki\r\n");
    EXPECT_EQ(memory.lines(), (QStringList{"bir\r", "iki\r"}));
}

TEST_F(MemoryAndLog, StoreWritesNotesJoinedByLineFeedsPrivately)
{
    const MemoryFile memory(data());
    ASSERT_TRUE(memory.store({"bir", "iki"}).ok());
    EXPECT_EQ(readAll(memory.path()), QByteArray("bir\niki"));
    EXPECT_EQ(modeOf(memory.path()), 0600);
    EXPECT_EQ(memory.lines(), (QStringList{"bir", "iki"}));
}

TEST_F(MemoryAndLog, EnsureExistsMakesAnEmptyFileOnlyWhenMissing)
{
    const MemoryFile memory(data());
    ASSERT_TRUE(memory.ensureExists());
    EXPECT_TRUE(QFileInfo(memory.path()).isFile());
    EXPECT_EQ(QFileInfo(memory.path()).size(), 0);

    ASSERT_TRUE(memory.store({"kalsın"}).ok());
    ASSERT_TRUE(memory.ensureExists());
    EXPECT_EQ(readAll(memory.path()), QByteArray("kalsın"));

    // Without the data folder nothing is made, and nothing is read.
    const MemoryFile nowhere(home.root() + "/yok");
    EXPECT_FALSE(nowhere.ensureExists());
    EXPECT_FALSE(QFileInfo::exists(home.root() + "/yok"));
    EXPECT_TRUE(nowhere.lines().isEmpty());
}

TEST_F(MemoryAndLog, LogEntriesAreAppendedWithTheTimeAndTwoSpaces)
{
    const AILog log(data(), home.root());
    log.append(QStringLiteral("ilk satır"));
    EXPECT_EQ(modeOf(log.path()), 0600);
    log.append(QStringLiteral("iki\nsatırlı"));
    const QString text = QString::fromUtf8(readAll(log.path()));
    static const QRegularExpression shape(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  ilk satır\n\\d\\d:\\d\\d:\\d\\d  iki\nsatırlı\n$"));
    EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
}

TEST_F(MemoryAndLog, CardNumbersTypedIntoTheChatNeverReachTheLog)
{
    const AILog log(data(), home.root());
    log.append(QStringLiteral("SORU: kartım 4111 1111 1111 1111, IBAN TR33 0006 1005 1978 6457 8413 26"));
    const QByteArray text = readAll(log.path());
    EXPECT_FALSE(text.contains("4111")) << text.constData();
    EXPECT_FALSE(text.contains("TR33")) << text.constData();
    EXPECT_TRUE(text.contains("  SORU: kartım [gizli], IBAN [gizli]\n")) << text.constData();
}

// However a number or a key is written, pasted or carried in an address, the
// log keeps none of it; the numbers around it stay.
TEST_F(MemoryAndLog, EveryWritingOfANumberAndPastedKeysAreMasked)
{
    const QString fullWidth = QStringLiteral("\uFF14\uFF11\uFF11\uFF11");
    struct Case {
        QString entry;
        QString logged;
    };
    const QList<Case> cases = {
        {"kart 4111.1111.1111.1111 son", "kart [gizli] son"},
        {"kart " + fullWidth + " " + fullWidth.right(1).repeated(4) + " " + fullWidth.right(1).repeated(4) + " "
             + fullWidth.right(1).repeated(4) + " son",
         "kart [gizli] son"},
        {"kart " + fullWidth + QStringLiteral("\u3000") + "1111-1111-1111", "kart [gizli]"},
        {"https://ode.example/?kart=4111%201111%201111%201111&x=1", "https://ode.example/?kart=[gizli]&x=1"},
        {"q=4111+1111+1111+1111", "q=[gizli]"},
        {"q=%34%31%31%31%31%31%31%31%31%31%31%31%31%31%31%31", "q=[gizli]"},
        {"kart 4111\u200B1111\u200B1111\u200B1111 son", "kart [gizli] son"},
        {"kart 4111 - 1111 - 1111 - 1111 son", "kart [gizli] son"},
        {"kart \u0664\u0661\u0661\u0661/1111/1111/1111", "kart [gizli]"},
        {"IBAN \uFF34\uFF32\uFF13\uFF13 0006 1005 1978 6457 8413 26", "IBAN [gizli]"},
        {"IBAN TR33-0006-1005-1978-6457-8413-26 tamam", "IBAN [gizli] tamam"},
        {"IBAN tr33.0006.1005.1978.6457.8413.26", "IBAN [gizli]"},
        {"TC 100 000 001 46 yazdım", "TC [gizli] yazdım"},
        {"TC 1000-0000-146", "TC [gizli]"},
        {"TC 100.000.001.46.", "TC [gizli]."},
        {"TC\u00A010000000146", "TC\u00A0[gizli]"},
        {"anahtar sk-ant-api03-Ab9_xY-0123456789abcdefghijKLMNOP_qrstuv-wxyzAA bitti", "anahtar [gizli] bitti"},
        {"sk-proj-AbCdEfGhIjKlMnOpQrStUvWxYz0123456789", "[gizli]"},
        {"\"sk-or-v1-0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\"", "\"[gizli]\""},
        {"key=gsk_0123456789ABCDEFGHIJabcdefghij0123456789ABCDEFGHIJab", "key=[gizli]"},
        {"?key=AIzaSyA-0123456789abcdefghijKLMNOPQRSTu&x", "?key=[gizli]&x"},
        // What only looks a little like one stays.
        {"saat 12:30:45, sürüm 6.4.2, 1.250,00 TL, tel 0532 123 45 67", "saat 12:30:45, sürüm 6.4.2, 1.250,00 TL, tel 0532 123 45 67"},
        {"task-runner ve sk-kisa, AIza", "task-runner ve sk-kisa, AIza"},
    };
    const AILog log(data(), home.root());
    for (const Case& c : cases) {
        QFile::remove(log.path());
        log.append(c.entry);
        const QString text = QString::fromUtf8(readAll(log.path()));
        EXPECT_EQ(text.mid(10).toStdString(), (c.logged + "\n").toStdString()) << c.entry.toStdString();
    }
}

TEST_F(MemoryAndLog, TextsThatAreNotUnicodeAndOddFilesLoseTheEntry)
{
    const AILog log(data(), home.root());
    log.append(QString(QChar(0xD800)) + "yarım");
    EXPECT_FALSE(QFileInfo::exists(log.path()));

    // A link at the log's name is never followed.
    const QString target = home.root() + "/baska.txt";
    QFile::link(target, log.path());
    log.append(QStringLiteral("gizli"));
    EXPECT_FALSE(QFileInfo::exists(target));

    // No data folder: lost silently.
    AILog(home.root() + "/yok", home.root()).append(QStringLiteral("kayıp"));
    EXPECT_FALSE(QFileInfo::exists(home.root() + "/yok"));
}

TEST_F(MemoryAndLog, ADevelopersRunFromTheSourceTreeLogsThereButKeepsTheMemory)
{
    const QString project = home.root() + "/proje";
    QDir().mkpath(project + "/Sources");
    const AILog plain(data(), project);
    EXPECT_EQ(plain.path(), data() + "/ai.log"); // only with NOMLET_DEV=1

    qputenv("NOMLET_DEV", "1");
    const AILog dev(data(), project);
    dev.append(QStringLiteral("geliştirici"));
    qunsetenv("NOMLET_DEV");
    EXPECT_TRUE(readAll(project + "/ai.log").endsWith("  geliştirici\n"));
    EXPECT_FALSE(QFileInfo::exists(data() + "/ai.log"));
    EXPECT_EQ(MemoryFile(data()).path(), data() + "/hafiza.txt");
}

