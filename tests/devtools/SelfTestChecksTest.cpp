#include "desk/FolderRules.h"
#include "desk/ScreenshotBurst.h"
#include "base/Lang.h"
#include "daily/Care.h"
#include "devtools/SelfTest.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

QStringList checkLines(const SelfTest& test)
{
    return test.lines().filter(QRegularExpression("^(GECTI|KALDI)  "));
}

// As the program runs them: on a worker while this thread serves the main
// queue, where the components deliver their answers.
int runOffMain(SelfTest& test, const std::vector<SelfTest::Group>& groups)
{
    int status = -1;
    QEventLoop loop;
    QThread* worker = QThread::create([&] {
        status = test.run(groups);
        onMain([&loop] { loop.quit(); });
    });
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    return status;
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// A component that breaks its promise fails its own line by name, and the
// run ends with status 1.
TEST_F(HomeTest, ABrokenComponentFailsItsLineAndTheRun)
{
    SelfTest test(Defaults::standard(), home.documents(), QDateTime::currentDateTime());
    // Offers after three screenshots instead of five.
    const int status =
        test.run({[](SelfTest& t) { SelfTestChecks::screenshotBursts(t, ScreenshotBurst(3, 600.0)); }});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(checkLines(test), (QStringList{"KALDI  Seri: 10 dakikada 5 ekran görüntüsü PDF önerisi doğurur",
                                             "GECTI  Seri: aynı seri için bir daha sormaz",
                                             "GECTI  Seri: tek ekran görüntüsü için sormaz"}));
    const QString report = readAll(home.documents() + "/guvenlik-testi.txt");
    EXPECT_TRUE(report.contains("\nKALDI  Seri: 10 dakikada 5 ekran görüntüsü PDF önerisi doğurur\n"));
    EXPECT_TRUE(report.contains("\nSONUÇ: 1 KONTROL KALDI.\n"));
}

// What an interrupted run left in the care suite (answers, an unfinished
// write) does not spoil the next run, which leaves nothing behind. The
// interface may speak another language.
TEST_F(HomeTest, CareChecksRepairWhatAnInterruptedRunLeft)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("es"));
    const QString suite = SelfTestChecks::careSuiteFile();
    {
        Defaults stale(suite);
        Care care(stale);
        for (int hour : {7, 8, 8})
            care.drank(SelfTest::at(10, hour, 0));
        care.didAsk(Care::Topic::sleep, SelfTest::at(10, 8, 50));
        care.answer(Care::Topic::mood, 0, SelfTest::at(10, 8, 50));
    }
    ASSERT_TRUE(QFileInfo::exists(suite));
    const QString halfWritten = QFileInfo(suite).absolutePath() + "/." + QFileInfo(suite).fileName() + ".Xy12Ab";
    QFile half(halfWritten);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("{\"halHa");
    half.close();

    SelfTest test(Defaults::standard(), home.documents(), QDateTime::currentDateTime());
    SelfTestChecks::care(test);
    const QStringList lines = checkLines(test);
    EXPECT_EQ(lines.size(), 8);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("GECTI  Hal hatır: ")) << line.toStdString();
    EXPECT_FALSE(QFileInfo::exists(suite));
    EXPECT_FALSE(QFileInfo::exists(halfWritten));
    EXPECT_EQ(Defaults::standard().string(Lang::key), "es");
    EXPECT_TRUE(QDir(QFileInfo(suite).absolutePath()).entryList({"*selftest*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The folder-rule check leaves the settings' PDF rule as it found it.
TEST_F(HomeTest, FolderRuleCheckKeepsTheStoredPdfRule)
{
    const QString key = QLatin1String(FolderRules::keyPrefix) + "pdf";
    for (const QJsonValue& before : {QJsonValue(home.home() + "/Belgeler/PDF"), QJsonValue(QJsonValue::Undefined)}) {
        if (before.isUndefined())
            raw(Defaults::standard()).remove(key);
        else
            raw(Defaults::standard()).set(key, before);
        SelfTest test(Defaults::standard(), home.documents(), QDateTime::currentDateTime());
        SelfTestChecks::folderRules(test);
        EXPECT_EQ(checkLines(test), QStringList{"GECTI  Klasör kuralı: yalnızca kurala uyan dosya taşınır"});
        EXPECT_EQ(Defaults::standard().isStored(key), !before.isUndefined());
        EXPECT_EQ(Defaults::standard().value(key), before);
    }
}

// The video watch's client reads the check's own inhibitors over D-Bus:
// two cases of a video in the front app, two without.
TEST_F(HomeTest, VideoChecksAskTheirOwnInhibitors)
{
    SelfTest test(Defaults::standard(), home.documents(), QDateTime::currentDateTime());
    EXPECT_EQ(runOffMain(test, {SelfTestChecks::videoWatch}), 0);
    EXPECT_EQ(checkLines(test), (QStringList{"GECTI  Video: Chrome'da video oynarken saklanır",
                                             "GECTI  Video: arka plandaki video yüzünden saklanmaz",
                                             "GECTI  Video: uyku engelleyici araçlar video sayılmaz",
                                             "GECTI  Video: GNOME Web'de video oynarken saklanır"}));
}
