#include "desk/ScreenshotWatcher.h"

#include "frame/Timers.h"
#include "platform/FileStat.h"

#include "support/QtPrinting.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>


namespace {

// A screenshot folder in a private home, polled on a clock the test moves.
// The watcher's "now" is the newest file's birth plus `age`, so freshness
// is exact whatever the machine's speed.
class Watcher : public HomeTest {
protected:
    void SetUp() override
    {
        folder = home.pictures() + "/Screenshots";
        QDir().mkpath(folder);
    }

    ScreenshotWatcher& make(std::optional<QString> prefix = std::nullopt, const QString& log = {})
    {
        watcher = std::make_unique<ScreenshotWatcher>(folder, prefix, timers, [this] { return clock(); }, log);
        watcher->onFound = [this](const QStringList& paths) { batches << paths; };
        watcher->onAccessDenied = [this](const QString& f) { denied << f; };
        return *watcher;
    }

    QDateTime clock() const { return born.isValid() ? born.addMSecs(ageMs) : QDateTime::currentDateTimeUtc(); }

    QString put(const QString& name)
    {
        const QString path = home.write("Pictures/Screenshots/" + name, "png");
        born = FileStat::of(path)->created();
        return path;
    }

    // One poll, then the re-check 3 s later.
    void pollAndRecheck() { timers.advance(ScreenshotWatcher::kPollMs + ScreenshotWatcher::kRecheckMs); }

    QString folder;
    ManualTimers timers;
    QDateTime born;
    qint64 ageMs = 0;
    std::unique_ptr<ScreenshotWatcher> watcher;
    QList<QStringList> batches;
    QStringList denied;
};

} // namespace

TEST_F(Watcher, WhatIsThereAtStartIsNeverReported)
{
    put("Screenshot from 2026-01-01 10-00-00.png");
    make().start();
    pollAndRecheck();
    EXPECT_TRUE(batches.isEmpty());

    // Stopped, it sees nothing; started again, it takes a new snapshot.
    watcher->stop();
    EXPECT_FALSE(watcher->running());
    put("Screenshot from 2026-01-01 10-00-05.png");
    pollAndRecheck();
    watcher->start();
    pollAndRecheck();
    EXPECT_TRUE(batches.isEmpty());

    const QString later = put("Screenshot from 2026-01-01 10-00-09.png");
    pollAndRecheck();
    EXPECT_EQ(batches, QList<QStringList>({{later}}));
}

TEST_F(Watcher, FreshMeansMadeLessThanAMinuteBeforeThePoll)
{
    make().start();
    const struct {
        qint64 ageMs;
        bool reported;
    } cases[] = {{0, true}, {59999, true}, {60000, false}, {3600000, false}, {-5000, true}};
    int i = 0;
    for (const auto& c : cases) {
        batches.clear();
        const QString shot = put(QString("Screenshot %1.png").arg(i++));
        ageMs = c.ageMs;
        pollAndRecheck();
        EXPECT_EQ(batches.size(), c.reported ? 1 : 0) << c.ageMs;
        // A file looked at once is never looked at again under that path.
        ageMs = 0;
        pollAndRecheck();
        EXPECT_EQ(batches.size(), c.reported ? 1 : 0) << c.ageMs;
    }
}

TEST_F(Watcher, TheRecheckDropsWhatVanishedAndABatchKeepsListingOrder)
{
    make().start();
    const QString b = put("Screenshot b.png");
    const QString a = put("Screenshot a.png");
    const QString c = put("Screenshot c.png");
    timers.advance(ScreenshotWatcher::kPollMs);
    ASSERT_TRUE(QFile::remove(b));
    timers.advance(ScreenshotWatcher::kRecheckMs - 1);
    EXPECT_TRUE(batches.isEmpty());
    timers.advance(1);
    EXPECT_EQ(batches, QList<QStringList>({{a, c}}));

    // A batch that vanished whole is not reported at all.
    const QString d = put("Screenshot d.png");
    timers.advance(ScreenshotWatcher::kPollMs);
    ASSERT_TRUE(QFile::remove(d));
    timers.advance(ScreenshotWatcher::kRecheckMs);
    EXPECT_EQ(batches.size(), 1);

    // Screenshots seen by different polls come in separate batches.
    const QString e = put("Screenshot e.png");
    timers.advance(ScreenshotWatcher::kPollMs);
    const QString f = put("Screenshot f.png");
    timers.advance(ScreenshotWatcher::kPollMs + ScreenshotWatcher::kRecheckMs);
    EXPECT_EQ(batches.mid(1), QList<QStringList>({{e}, {f}}));
}

TEST_F(Watcher, NamesMatchInAnyCaseAndCompositionOnlyForRegularFiles)
{
    const struct {
        QString name;
        bool shot;
    } cases[] = {
        {"Screenshot from 2026-01-01 10-00-00.png", true},
        {"Screenshot_20260101_100000.png", true}, // Spectacle, Xfce
        {"Screen Shot 2020-01-01 at 10.00.00.png", true},
        {QString("EKRAN GÖRÜNTÜSÜ 1.png").normalized(QString::NormalizationForm_D), true},
        {"Ekran goruntusu 2.png", true},
        {"Bildschirmfoto vom 2026-01-01.png", true},
        {"Capture d\u2019écran du 2026.png", true},
        {"capture du jour.png", true}, // the short prefix takes it, whatever follows
        {"captured.png", false},
        {"capture d'anything at all.txt", true},
        {"Снимок экрана от 2026.png", true},
        {"スクリーンショット 2026.png", true},
        {"Schermafbeelding van 2026.png", true},
        {"tatil.png", false},
        {"My Screenshot.png", false},
    };
    make().start();
    QStringList expected;
    for (const auto& c : cases) {
        const QString path = put(c.name);
        if (c.shot)
            expected << path;
    }
    // A new folder or link with a screenshot's name is no screenshot.
    QDir().mkpath(folder + "/Screenshot folder");
    ASSERT_TRUE(QFile::link(folder + "/tatil.png", folder + "/Screenshot link.png"));
    pollAndRecheck();
    ASSERT_EQ(batches.size(), 1);
    QStringList got = batches.first();
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
}

TEST_F(Watcher, TheDesktopsOwnPrefixCountsUnlessItIsBlank)
{
    EXPECT_EQ(make(QString("Ekran_")).prefixes().last(), "ekran_");
    watcher->start();
    const QString mine = put("EKRAN_20260101.png");
    put("holiday.png");
    pollAndRecheck();
    EXPECT_EQ(batches, QList<QStringList>({{mine}}));

    // A pattern that begins with a date gives no prefix: it matches nothing
    // instead of every new file.
    for (const QString& blank : {QString(""), QString("  ")}) {
        batches.clear();
        EXPECT_EQ(make(blank).prefixes(), ScreenshotWatcher::builtInPrefixes());
        watcher->start();
        put("20260101-100000.png");
        pollAndRecheck();
        EXPECT_TRUE(batches.isEmpty());
    }
}

TEST_F(Watcher, AnUnreadableFolderIsReportedOnceAMissingOneIsWaitedFor)
{
    // Something that cannot be listed (a file where the folder should be:
    // root reads every folder whatever its permissions).
    ASSERT_TRUE(QDir(folder).removeRecursively());
    home.write("Pictures/Screenshots", "not a folder");
    make().start();
    for (int i = 0; i < 3; ++i)
        pollAndRecheck();
    EXPECT_EQ(denied, QStringList({folder}));
    // Readable again: nothing was known, so the fresh entries count.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shot = put("Screenshot 1.png");
    pollAndRecheck();
    EXPECT_EQ(batches, QList<QStringList>({{shot}}));

    // GNOME makes its folder at the first screenshot.
    batches.clear();
    denied.clear();
    folder = home.pictures() + "/Ekran görüntüleri";
    make().start();
    pollAndRecheck();
    EXPECT_TRUE(denied.isEmpty());
    QDir().mkpath(folder);
    const QString first = home.write("Pictures/Ekran görüntüleri/Ekran görüntüsü 1.png", "png");
    born = FileStat::of(first)->created();
    pollAndRecheck();
    EXPECT_EQ(batches, QList<QStringList>({{first}}));
}

TEST_F(Watcher, TheDeveloperLogTellsEachStep)
{
    EXPECT_TRUE(ScreenshotWatcher::developerLog().isEmpty());
    const QString log = home.root() + "/izleme.log";
    put("Screenshot old.png");
    make({}, log).start();
    put("Screenshot new.png");
    put("notes.txt");
    pollAndRecheck();
    QFile in(log);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(in.readAll()),
              "izleme basladi: " + folder + ", klasorde 1 oge var\n"
              "yeni dosya: Screenshot new.png | isaret: false | ad: true | taze: true\n"
              "yeni dosya: notes.txt | isaret: false | ad: false | taze: true\n"
              "yenecek: [\"Screenshot new.png\"]\n");
    // Every start begins the log anew.
    watcher->start();
    in.close();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(in.readAll()).startsWith("izleme basladi: " + folder + ", klasorde 3 oge var\n"));
}
