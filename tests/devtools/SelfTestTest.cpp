/*
 * Checks the self test from two sides: its run method with small sample groups in a private home,
 * and the built program started as a process. A group is a function that receives the running
 * SelfTest and reports each outcome through check; run then returns 0 or 1 and writes the lines
 * and a verdict to guvenlik-testi.txt. The tests read that file back, with a fixed clock and a
 * chosen interface language where the wording counts. The last test pins names and order of the
 * real program's lines, so renaming or moving a check there means changing it here too.
 */
#include "devtools/SelfTest.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "support/TestHome.h"
#include "voice/VoiceChecks.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QImage>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Given in UTC, so the report's heading reads 08:15:00 +0000 whatever time zone the machine is in.
const QDateTime kNow(QDate(2026, 3, 15), QTime(8, 15, 0), Qt::UTC);

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Builds a group that reports the given outcomes in order under numbered names: {true, false}
// becomes "Örnek: 1" passed and "Örnek: 2" failed. The group runs after this function has
// returned, so it holds its own copy of the list.
SelfTest::Group checks(std::vector<bool> outcomes)
{
    return [outcomes](SelfTest& t) {
        int i = 0;
        for (bool ok : outcomes)
            t.check(ok, "Örnek: " + QString::number(++i));
    };
}

} // namespace

TEST(SelfTestSwitch, OnlyTheExactArgumentSelectsIt)
{
    // These argument lists have no closing null pointer, so the search has to stop by the count
    // that is passed along.
    const struct {
        std::vector<const char*> argv;
        bool selected;
    } cases[] = {
        {{"nomlet", "--guvenlik-testi"}, true},
        {{"nomlet", "-x", "--guvenlik-testi", "y"}, true},
        {{"nomlet"}, false},
        {{"nomlet", "--guvenlik-testi2"}, false},
        {{"nomlet", "--Guvenlik-testi"}, false},
        {{"nomlet", "--guvenlik"}, false},
        {{"--guvenlik-testi"}, false}, // the program's own name is no argument
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelfTest::requested(int(c.argv.size()), c.argv.data()), c.selected) << c.argv.back();
}

TEST_F(HomeTest, ReportWhenEveryCheckPasses)
{
    // With Turkish as the interface language the report has one verdict line; the English case
    // further down gets a second one.
    raw(Defaults::standard()).set("dil", "tr");
    SelfTest test(Defaults::standard(), home.documents(), kNow);
    const QString root = test.testRoot();
    EXPECT_EQ(test.run({checks({true, true})}), 0);

    const QString expected = "Nomlet dosya güvenliği testi — 2026-03-15 08:15:00 +0000\n"
                             "Test klasörü: " + root + "\n"
                             "\n"
                             "GECTI  Örnek: 1\n"
                             "GECTI  Örnek: 2\n"
                             "\n"
                             "SONUÇ: HEPSİ GEÇTİ. Hiçbir dosya kaybolmadı.\n";
    // Compared as a whole, so the blank lines and the final line feed count as much as the words.
    EXPECT_EQ(readAll(home.documents() + "/guvenlik-testi.txt"), expected);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(root.startsWith(home.documents() + "/Nomlet Güvenlik Testi 2026"));
}

// The check names stay Turkish; the verdict comes in the interface
// language too, counted in its form.
TEST_F(HomeTest, ReportWhenOneCheckFailsKeepsTheTestRoot)
{
    raw(Defaults::standard()).set("dil", "en");
    SelfTest test(Defaults::standard(), home.documents(), kNow);
    EXPECT_EQ(test.run({checks({true, false, true})}), 1);

    // The text splits into 11 pieces: heading, test root, blank, three checks at 3 to 5, blank,
    // two verdicts, the folder note and the empty piece after the last line feed. The failed
    // second check is therefore lines[4], and the Turkish verdict sits at 11 - 4 = 7.
    const QStringList lines = readAll(home.documents() + "/guvenlik-testi.txt").split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[4], "KALDI  Örnek: 2");
    EXPECT_EQ(lines[lines.size() - 4], "SONUÇ: 1 KONTROL KALDI.");
    EXPECT_EQ(lines[lines.size() - 3], "RESULT: 1 CHECK FAILED.");
    EXPECT_EQ(lines[lines.size() - 2], "Test klasörü incelemek için bırakıldı: " + test.testRoot());
    EXPECT_EQ(lines.last(), QString()); // ends with a line feed
    // The report has just pointed the reader to the test root, so its folders must still exist
    // after a failed run.
    EXPECT_TRUE(QFileInfo(test.testDesktop()).isDir());
    EXPECT_TRUE(QFileInfo(test.testApp()).isDir());
}

TEST_F(HomeTest, ReportGoesIntoANomletFolderOnlyWhenItIsAFolder)
{
    // A file named "Nomlet" does not take the report and is left alone.
    const QString file = home.write("Documents/Nomlet", "mine");
    // A run without groups still writes its report, which is all this half of the test needs.
    SelfTest first(Defaults::standard(), home.documents(), kNow);
    first.run({});
    EXPECT_TRUE(QFileInfo::exists(home.documents() + "/guvenlik-testi.txt"));
    EXPECT_EQ(readAll(file), "mine");

    QFile::remove(file);
    QDir().mkpath(home.documents() + "/Nomlet");
    // Starts a second later than the first run, so the two do not carry the same time.
    SelfTest second(Defaults::standard(), home.documents(), kNow.addSecs(1));
    second.run({checks({true})});
    EXPECT_TRUE(readAll(home.documents() + "/Nomlet/guvenlik-testi.txt").contains("GECTI  Örnek: 1"));
}

TEST_F(HomeTest, ChecksNeverTouchTheUsersSettings)
{
    raw(Defaults::standard()).set("dil", QStringLiteral("de"));
    // The comparison below works on the text of the settings file, so the value just set is
    // flushed before the baseline is read.
    Defaults::standard().flush();
    const QString before = readAll(home.settingsFile());

    SelfTest test(Defaults::standard(), home.documents(), kNow);
    // The group changes one stored key and adds a new one through the shared settings. Once run
    // has returned, both changes must be gone from the file and from the values in memory.
    test.run({[](SelfTest& t) {
        raw(Defaults::standard()).set("dil", QStringLiteral("ja"));
        raw(Defaults::standard()).set("yeniAyar", true);
        t.check(Defaults::standard().string("dil") == "ja", "ayar");
    }});
    EXPECT_EQ(readAll(home.settingsFile()), before);
    EXPECT_EQ(Defaults::standard().string("dil"), "de");
    EXPECT_FALSE(Defaults::standard().contains("yeniAyar"));
}

TEST_F(HomeTest, LocalOperations)
{
    SelfTest test(Defaults::standard(), home.documents(), kNow);
    // contentsMatch lists the files whose bytes differ from what make wrote. An empty list
    // therefore means that nothing has changed, also when no file has been made yet.
    EXPECT_TRUE(test.contentsMatch().isEmpty());
    test.make(test.testDesktop() + "/a/b.bin", 100);
    EXPECT_TRUE(test.contentsMatch().isEmpty());
    QFile f(test.testDesktop() + "/a/b.bin");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // One byte is replaced at offset 5 and the length stays 100, so comparing sizes alone would
    // not find the change.
    f.seek(5);
    f.write("x");
    f.close();
    EXPECT_EQ(test.contentsMatch(), QStringList{test.testDesktop() + "/a/b.bin"});

    test.setDiskTestRoot(home.root() + "/disk");
    QDir().mkpath(test.diskTestRoot());
    EXPECT_TRUE(test.fingerprint().isEmpty());
    // The path is relative to the disk test root, and the missing folder x is made on the way.
    // That folder then counts as an entry of its own in the fingerprint.
    test.put("x/y.txt", "hello");
    const auto first = test.fingerprint();
    EXPECT_EQ(first.size(), 2); // the folder x and the file
    EXPECT_EQ(first.value(test.diskTestRoot() + "/x"), "klasör");
    // Two fingerprints without a change in between must be equal; otherwise the difference
    // expected after the new file time would prove nothing.
    EXPECT_EQ(test.fingerprint(), first);
    QFile touched(test.diskTestRoot() + "/x/y.txt");
    // Qt sets a file's time through its open handle, so the file is opened although nothing is
    // written to it.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    touched.close();
    EXPECT_NE(test.fingerprint(), first);

    // The arguments are day, hour and minute; year, month and the local time zone are filled in by
    // the function.
    EXPECT_EQ(SelfTest::at(10, 9, 0), QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::LocalTime));

    QDir().mkpath(test.privacyDir());
    const QImage picture(test.picture("Nomlet 42", "p.png"));
    EXPECT_EQ(picture.size(), QSize(1400, 400));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::white));
}

// The real program, as a user starts it: the self test passes, prints its
// report and runs even while another instance holds the lock.
TEST_F(HomeTest, ProgramRunsTheSelfTestBesideALiveInstance)
{
    QDir().mkpath(Paths::dataDir());
    // flock ties the lock to this open descriptor, so it lasts until fd is closed, after the
    // program has ended. LOCK_NB makes the test fail at once, instead of waiting, when the lock is
    // already taken.
    const int fd = ::open(QFile::encodeName(Paths::dataDir() + "/kilit").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    raw(Defaults::standard()).set("dil", "en");
    QProcess nomlet;
    nomlet.start(QStringLiteral(NOMLET_BINARY_DIR "/nomlet"), {"--guvenlik-testi"});
    ASSERT_TRUE(nomlet.waitForFinished(120000));
    const QString out = QString::fromUtf8(nomlet.readAllStandardOutput());
    ::close(fd);

    EXPECT_EQ(nomlet.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("GECTI  Diller: İspanyolca, Japonca ve Türkçe doğru (Cerrar / Escupir 3 archivos / 閉じる)\n"))
        << out.toStdString();

    // The checks of voice, care and desk automation come in their order
    // before the belly's, the crash digest's just before the languages'. The
    // voice lines are the grammar's own (its tests pin their names).
    const auto names = [](const QList<VoiceChecks::Line>& lines) {
        QStringList out;
        for (const VoiceChecks::Line& line : lines)
            out << line.name;
        return out;
    };
    // The expected names are gathered here in printing order and later compared line by line,
    // starting at `first`.
    QStringList desk = names(VoiceChecks::spoken());
    desk << QStringList{
        "Hal hatır: sabah önce uykuyu sorar",
        "Hal hatır: iki soru arası en az 75 dakika",
        "Hal hatır: sonra suyu sorar",
        "Hal hatır: \"birazdan\" denince tekrar sorar",
        "Hal hatır: içilen bardakları sayar",
        "Hal hatır: \"su içtim\" deyince hatırlar",
        "Hal hatır: ertesi sabah dünü hatırlar",
        "Hal hatır: zor günü sonraki soruda anar",
    };
    desk << names(VoiceChecks::deskTools());
    desk << QStringList{
        "Seri: 10 dakikada 5 ekran görüntüsü PDF önerisi doğurur",
        "Seri: aynı seri için bir daha sormaz",
        "Seri: tek ekran görüntüsü için sormaz",
        "İndirilenler: yeni inen dosyaya dokunmaz",
        "Klasör kuralı: yalnızca kurala uyan dosya taşınır",
        "Kural: ekran görüntüsünü yalnızca adından tanır",
        "Kural: ekran görüntüsü ve .dmg yerine gider, diğerine dokunmaz",
        "Zamanlı temizlik: saati gelince çalışır",
        "Zamanlı temizlik: aynı gün iki kez çalışmaz",
        "Zamanlı temizlik: haftalıkta yalnızca seçilen gün",
        "Zamanlı temizlik: saatinden önce çalışmaz",
        "Seri dondurma: haftada bir kaçırılan tek gün seriyi bozmaz",
        "Pano geçmişi: en fazla 20, tekrar kopyalanan başa gelir",
        "Video: Chrome'da video oynarken saklanır",
        "Video: arka plandaki video yüzünden saklanmaz",
        "Video: uyku engelleyici araçlar video sayılmaz",
        "Video: GNOME Web'de video oynarken saklanır",
    };
    const QStringList lines = out.split('\n');
    const qsizetype first = lines.indexOf("GECTI  " + desk.first());
    // Heading, test root and blank line take the indexes 0 to 2, so the first voice check has to
    // be at 3.
    ASSERT_EQ(first, 3) << out.toStdString();
    // value gives an empty string past the end of the list, so output that is too short shows up
    // as failed comparisons instead of an access out of range.
    for (qsizetype i = 0; i < desk.size(); ++i)
        EXPECT_EQ(lines.value(first + i), "GECTI  " + desk[i]);
    EXPECT_TRUE(lines.value(first + desk.size()).startsWith("GECTI  Yeme: "));
    const qsizetype crash = lines.indexOf("GECTI  Çökme raporu: hata ve satır var; ev klasörü yolu ve kart numarası gizlendi");
    // indexOf gives -1 for a missing line, so the position is tested before its neighbours are
    // looked at.
    EXPECT_TRUE(crash > 0 && lines.value(crash - 1).startsWith("GECTI  Geçici klasör: ")
                && lines.value(crash + 1).startsWith("GECTI  Diller: "))
        << out.toStdString();
    // The web deck's line follows the presentation's.
    const qsizetype web = lines.indexOf("GECTI  Web sunumu: yazılar güvenli, konuşma notu var, sayfa internete bağlanamıyor");
    EXPECT_TRUE(web > 0 && lines.value(web - 1) == "GECTI  Sunum: aynı adda dosya varsa üstüne yazmıyor, yeni ad alıyor")
        << out.toStdString();
    // Nothing of the care checks' own settings stays.
    EXPECT_FALSE(QFileInfo::exists(SelfTestChecks::careSuiteFile()));
    EXPECT_TRUE(out.endsWith("SONUÇ: HEPSİ GEÇTİ. Hiçbir dosya kaybolmadı.\nRESULT: ALL PASSED. No file was lost.\n\n"))
        << out.toStdString();
    // The program prints the report followed by one more line feed, which is why the output ends
    // with two and the file with one.
    EXPECT_EQ(readAll(home.documents() + "/guvenlik-testi.txt") + "\n", out);
}
