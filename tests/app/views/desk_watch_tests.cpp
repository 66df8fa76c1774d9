// The desk watchers in the running program: screenshots eaten and offered as
// one PDF, Downloads announced and swept, a crowded desktop nudged, each
// through the real composition root on a clock the test moves, in a private
// home whose belly the rescue script empties again.

#include "support/WidgetTestMain.h"

#include "app/AppDelegate.h"
#include "desk/DeskAI.h"
#include "desk/DownloadsWatch.h"
#include "desk/ScreenshotWatcher.h"
#include "desk/views/DeskModule.h"
#include "base/Formats.h"
#include "belly/BellyTime.h"
#include "belly/Store.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/PlaceBubble.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "onboarding/views/OnboardingModule.h"
#include "platform/Defaults.h"
#include "platform/FileStat.h"
#include "platform/ProcessRunner.h"
#include "platform/ScreenshotFolder.h"

#include "support/LaunchedApp.h"
#include "support/QtPrinting.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QStandardPaths>

using namespace widgettest;

namespace {

// The AI as desk automation asks it: ready and idle; what it is asked goes
// to the test.
struct ScriptedAI : DeskAI {
    std::function<void(const QString&, const QString&)> asked = [](const QString&, const QString&) {};
    std::function<void(const QString&, std::function<void(bool)>)> naming = [](const QString&, std::function<void(bool)>) {};
    std::function<std::optional<QString>(const QString&)> modes = [](const QString&) { return std::optional<QString>(); };
    bool ready() const override { return true; }
    bool busy() const override { return false; }
    void ask(const QString& message, const QString& outside) override { asked(message, outside); }
    void showChat() override {}
    void nameScreenshots(const QString& message, std::function<void(bool)> done) override { naming(message, std::move(done)); }
    std::optional<QString> modePrompt(const QString& name) const override { return modes(name); }
};

class Desk : public LaunchedApp {
protected:
    void SetUp() override
    {
        shots = home.pictures() + "/Screenshots";
        QDir().mkpath(shots);
        pastFirstRun();
        make();
    }
    // Where screenshots land is the desktop's own answer, and the program's
    // setting over it.
    void adjust(AppDelegate::Parts& parts) override { parts.desktop.screenshots = std::make_shared<XdgScreenshotFolder>(QString(), &Defaults::standard());
    }
    void make()
    {
        build();
        // The desk's questions are answered here through the scripted
        // prompter: the question card itself has its own tests.
        delegate->frame().setAskCard({}, {}, {});
    }

    // A picture named as GNOME names screenshots.
    QString screenshot(int n)
    {
        const QString path = shots + QString("/Screenshot From 2026-03-0%1 10-00-00.png").arg(n);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n * 60 % 360, 200, 200));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The next poll sees what arrived; the re-check hands it over 3 s later.
    void poll() { timers->advance(ScreenshotWatcher::kPollMs); }
    void recheck() { timers->advance(ScreenshotWatcher::kRecheckMs); }
    QStringList alertTexts() const
    {
        QStringList out;
        for (const Prompter::Alert& a : prompter->alerts)
            out << a.message;
        return out;
    }

    QString shots;
};

using DeskEitherWay = WithAISwitch<Desk>;

} // namespace

TEST_F(Desk, LaunchStartsTheScreenshotWatcherAndTheDownloadsWatchOnlyWhenOn)
{
    delegate->applicationDidFinishLaunching();
    const QStringList steps = delegate->launchSteps();
    EXPECT_LT(steps.indexOf("nudgeTimer"), steps.indexOf("downloadsWatch"));
    EXPECT_LT(steps.indexOf("downloadsWatch"), steps.indexOf("jobTimer"));
    EXPECT_LT(steps.indexOf("bellyHotKey"), steps.indexOf("screenshotWatcher"));
    EXPECT_LT(steps.indexOf("screenshotWatcher"), steps.indexOf("firstRun"));
    DeskModule& desk = delegate->desk();
    EXPECT_EQ(desk.screenshots().folder(), shots);
    EXPECT_TRUE(desk.screenshots().running());
    EXPECT_FALSE(desk.downloads().running());

    // The settings switches start and stop both.
    Defaults& d = Defaults::standard();
    raw(d).set("indirilenIzle", true);
    EXPECT_TRUE(desk.downloads().running());
    raw(d).set("indirilenIzle", false);
    EXPECT_FALSE(desk.downloads().running());
    raw(d).set("ekranGoruntusuYe", false);
    EXPECT_FALSE(desk.screenshots().running());
    raw(d).set("ekranGoruntusuYe", true);
    EXPECT_TRUE(desk.screenshots().running());
}

// The whole way: five GNOME screenshots eaten one by one, the one-PDF
// offer, its PDF kept in the belly by the place card; an old package in Downloads swept; the rescue script
// brings every eaten file back.
TEST_F(Desk, ScreenshotsBecomeOnePdfDownloadsAreSweptAndTheRescueBringsAllBack)
{
    // The clock jumps a week ahead at the hour of the run: a care check-in
    // due then would take the Downloads question's place.
    raw(Defaults::standard()).set("halHatirSor", false);
    delegate->applicationDidFinishLaunching();
    QStringList taken;
    for (int i = 1; i <= 5; ++i) {
        taken << screenshot(i);
        poll();
        recheck();
        timers->advance(300);
        EXPECT_EQ(delegate->bubble().text(), "A screenshot! Mine.") << i;
        delegate->store().settle();
        EXPECT_FALSE(QFile::exists(taken.last()));
        ASSERT_EQ(delegate->store().files().size(), i);
    }
    EXPECT_TRUE(prompter->alerts.isEmpty());
    timers->advance(3200);
    ASSERT_EQ(alertTexts(), QStringList({"You took 5 screenshots. Want them as one PDF? 📄"}));
    EXPECT_EQ(prompter->alerts[0].buttons, QStringList({"Make one PDF", "No thanks"}));
    // The answer was "Make one PDF": the PDF waits in the belly as an item of
    // its own while the place card asks where it goes.
    ASSERT_TRUE(placeCardShown()) << delegate->bubble().text().toStdString();
    PlaceBubble& card = delegate->converter().placeBubble();
    delegate->store().settle();
    ASSERT_EQ(delegate->store().files().size(), 6);
    const EatenFile pdf = delegate->store().files().last();
    EXPECT_EQ(pdf.path, shots + "/Screenshot From 2026-03-01 10-00-00 and 4 more.pdf");
    EXPECT_TRUE(pdf.storedPath && QFile::exists(*pdf.storedPath));
    // Left unanswered, the card keeps it there.
    timers->advance(PlaceBubble::kTimeoutMs);
    EXPECT_FALSE(card.isShown());
    EXPECT_EQ(delegate->bubble().text(), "Okay, I'll keep it in my belly. Click me to get it anytime.");
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        ProcessRunner::Options info;
        info.program = "pdfinfo";
        info.arguments = {pdf.location()};
        const ProcessRunner::Result r = ProcessRunner::run(info);
        EXPECT_TRUE(QString::fromUtf8(r.stdoutBytes).contains(QRegularExpression("Pages:\\s+5\\n")))
            << r.stdoutBytes.constData();
    }
    // The PDF showing up where the screenshots were is no new screenshot.
    poll();
    recheck();
    EXPECT_EQ(delegate->store().files().size(), 6);

    // A package downloaded and left: looked at a week and a day later.
    const QString package = home.downloads() + "/kurulum.deb";
    writeFileOfSize(package, 40'000);
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(8);
    clock = [later] { return later; };
    delegate->run("sweepDownloadsNow");
    ASSERT_TRUE(until([&] { return prompter->alerts.size() == 2; }));
    EXPECT_TRUE(alertTexts()[1].startsWith("1 old file in Downloads (")) << alertTexts()[1].toStdString();
    EXPECT_TRUE(alertTexts()[1].endsWith("). Want me to eat it? I'll give it back anytime."));
    EXPECT_EQ(prompter->alerts[1].buttons, QStringList({"Eat it", "Not now"}));
    EXPECT_EQ(Defaults::standard().number("sonIndirilenTemizligi"), BellyTime::fromDate(later));
    delegate->store().settle();
    EXPECT_FALSE(QFile::exists(package));
    ASSERT_TRUE(until([&] { return delegate->bubble().text().startsWith("Ate 1 file, freed "); }));

    // Everything back without the program.
    const QString script = delegate->store().rescueScriptPath();
    delegate->store().settle();
    delegate.reset();
    ProcessRunner::Options rescue;
    rescue.program = "/bin/bash";
    rescue.arguments = {script};
    rescue.environment = {"HOME=" + home.home(), "PATH=/usr/bin:/bin", "NOMLET_TEST=1"};
    rescue.timeoutMs = 60000;
    const ProcessRunner::Result r = ProcessRunner::run(rescue);
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    EXPECT_TRUE(QString::fromUtf8(r.stdoutBytes).contains("Put back from the belly: 7, could not move: 0."))
        << r.stdoutBytes.constData();
    for (const QString& path : taken)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(pdf.path));
    EXPECT_TRUE(QFile::exists(package));
    // The program's next start follows what the script did.
    EXPECT_TRUE(reopenedStore()->files().isEmpty());
}

// Eating at 0.3 s, names at 2.5 s, the PDF offer at 3.5 s after the batch.
TEST_P(DeskEitherWay, OneBatchOfSixIsOneBurstOnItsTimeline)
{
    int named = 0;
    QStringList asked;
    ScriptedAI chat;
    delegate->frame().services().publish<DeskAI>(chat);
    chat.naming = [&](const QString&, std::function<void(bool)> done) {
        ++named;
        done(true);
    };
    chat.modes = [](const QString& name) { return name == "Özet" ? std::optional<QString>("Özetle.") : std::nullopt; };
    chat.asked = [&](const QString& message, const QString&) { asked << message; };
    raw(Defaults::standard()).set("otomatikAd", true);
    raw(Defaults::standard()).set("otomatikMod", "Özet");
    prompter->answers = {1}; // "No thanks"
    delegate->applicationDidFinishLaunching();
    for (int i = 1; i <= 6; ++i)
        screenshot(i);
    poll();
    recheck();
    EXPECT_TRUE(delegate->store().files().isEmpty());
    timers->advance(299);
    EXPECT_FALSE(timers->fired.contains("screenshotFeed"));
    timers->advance(1);
    EXPECT_TRUE(timers->fired.contains("screenshotFeed"));
    delegate->store().settle();
    EXPECT_EQ(delegate->store().files().size(), 6);
    timers->advance(2199);
    EXPECT_FALSE(timers->fired.contains("screenshotNames"));
    timers->advance(1);
    EXPECT_TRUE(timers->fired.contains("screenshotNames"));
    EXPECT_EQ(named, ai() ? 1 : 0);
    timers->advance(999);
    EXPECT_TRUE(prompter->alerts.isEmpty());
    timers->advance(1);
    EXPECT_EQ(alertTexts(), QStringList({"You took 6 screenshots. Want them as one PDF? 📄"}));
    // "No thanks" made nothing; the mode runs 8 s after the batch, with the
    // AI switch only.
    timers->advance(8000);
    ASSERT_EQ(asked.size(), ai() ? 1 : 0);
    if (ai()) {
        EXPECT_TRUE(asked[0].startsWith("Az önce 6 ekran görüntüsü çektim, sen de yedin:\n<dosya-adlari>\n"));
    }
    // A sixth screenshot right after brings no second offer.
    screenshot(7);
    poll();
    recheck();
    timers->advance(4000);
    EXPECT_EQ(prompter->alerts.size(), 1);
    delegate->store().settle();
    EXPECT_EQ(delegate->store().files().size(), 7);
}

// Set here to something that cannot be listed: a file (root reads every
// folder, whatever its permissions).
TEST_F(Desk, AnUnreadableScreenshotFolderIsToldOnce)
{
    const QString blocked = home.write("Ekranlar", "not a folder");
    raw(Defaults::standard()).set(ScreenshotFolder::overrideKey, blocked);
    make();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(delegate->desk().screenshots().folder(), blocked);
    for (int i = 0; i < 3; ++i)
        poll();
    ASSERT_EQ(alertTexts(), QStringList({"The monster can't see your screenshots"}));
    EXPECT_EQ(prompter->alerts[0].informative,
              "No permission to read Ekranlar. In your file manager, give yourself read access under the "
              "folder's Properties > Permissions, then restart the monster.");
}

TEST_P(DeskEitherWay, ANewDownloadIsAnnouncedOnceItStopsGrowing)
{
    delegate->applicationDidFinishLaunching();
    raw(Defaults::standard()).set("indirilenIzle", true);
    writeFileOfSize(home.downloads() + "/kitap.epub", 500);
    timers->advance(DownloadsWatch::kCheckMs);
    EXPECT_FALSE(delegate->bubble().shown());
    timers->advance(DownloadsWatch::kCheckMs);
    EXPECT_EQ(delegate->bubble().text(), "New file in Downloads: kitap.epub");

    // Speech off: the monster still wakes, but nothing is said.
    delegate->bubble().hide();
    raw(Defaults::standard()).set("konusma", false);
    writeFileOfSize(home.downloads() + "/ikinci.epub", 500);
    timers->advance(2 * DownloadsWatch::kCheckMs);
    EXPECT_FALSE(delegate->bubble().shown());

    // With the AI ready the offer comes all the same, and a click hands the
    // file over: only with the AI switch on.
    QStringList asked;
    ScriptedAI chat;
    delegate->frame().services().publish<DeskAI>(chat);
    QStringList outside;
    chat.asked = [&](const QString& message, const QString& what) {
        asked << message;
        outside << what;
    };
    writeFileOfSize(home.downloads() + "/fatura.pdf", 500);
    timers->advance(2 * DownloadsWatch::kCheckMs);
    ASSERT_EQ(delegate->bubble().shown(), ai());
    if (ai()) {
        EXPECT_EQ(delegate->bubble().text(), "fatura.pdf landed in Downloads. Want me to put it away?");
        click(delegate->bubble());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains("\n\"~/Downloads/fatura.pdf\"\n"));
        EXPECT_EQ(outside, QStringList{"new download: fatura.pdf"}); // the hand-over carries outside text
    }
}

TEST_F(Desk, SweepsCountForTheReminderWhateverTheAnswer)
{
    delegate->applicationDidFinishLaunching();
    Defaults& d = Defaults::standard();
    const QDateTime t = QDateTime::currentDateTimeUtc();
    clock = [t] { return t; };
    // Nothing to offer: said and counted.
    delegate->desk().offerDownloadsSweep(false);
    ASSERT_TRUE(until([&] { return delegate->bubble().shown(); }));
    EXPECT_EQ(delegate->bubble().text(), "Downloads already looks clean. ✨");
    EXPECT_EQ(d.number("sonIndirilenTemizligi"), BellyTime::fromDate(t));

    // The weekly reminder: one small old file is not worth asking, silently.
    home.write("Downloads/eski.iso", QByteArray(1000, 'e'));
    const QDateTime later = t.addDays(8);
    clock = [later] { return later; };
    delegate->bubble().hide();
    delegate->desk().offerDownloadsSweep(true);
    ASSERT_TRUE(until([&] { return d.number("sonIndirilenTemizligi") == BellyTime::fromDate(later); }));
    spin(50);
    EXPECT_FALSE(delegate->bubble().shown());
    EXPECT_TRUE(prompter->alerts.isEmpty());

    // Asked by hand: "Not now" eats nothing.
    prompter->answers = {1};
    delegate->desk().offerDownloadsSweep(false);
    ASSERT_TRUE(until([&] { return prompter->alerts.size() == 1; }));
    delegate->store().settle();
    EXPECT_TRUE(QFile::exists(home.downloads() + "/eski.iso"));
    EXPECT_TRUE(delegate->store().files().isEmpty());

    // Through the question card: a file gone before the answer is neither
    // eaten nor counted as freed.
    home.write("Downloads/gider.zip", QByteArray(50'000, 'z'));
    FrameParts::Answer answer;
    QString question;
    delegate->frame().setAskCard(
        [&](const QString& q, const QStringList&, FrameParts::Answer a) {
            question = q;
            answer = std::move(a);
        },
        [&] { return bool(answer); }, [](bool) {});
    delegate->desk().offerDownloadsSweep(false);
    ASSERT_TRUE(until([&] { return bool(answer); }));
    EXPECT_TRUE(question.startsWith("2 old files in Downloads (")) << question.toStdString();
    const QString freed = bytesText(FileStat::of(home.downloads() + "/eski.iso")->allocated);
    ASSERT_TRUE(QFile::remove(home.downloads() + "/gider.zip"));
    answer(0);
    delegate->store().settle();
    EXPECT_FALSE(QFile::exists(home.downloads() + "/eski.iso"));
    ASSERT_TRUE(until([&] { return delegate->bubble().text().startsWith("Ate "); }));
    EXPECT_EQ(delegate->bubble().text(), "Ate 1 file, freed " + freed + ". 😋");
    EXPECT_EQ(delegate->store().files().size(), 1);
}

TEST_P(DeskEitherWay, ACrowdedDesktopIsNudgedWithTheCountOfThatMoment)
{
    for (int i = 0; i < 24; ++i)
        writeFileOfSize(home.desktop() + QString("/f%1.txt").arg(i), 1);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    clock = [this, start] { return start.addMSecs(timers->now()); };
    // Hours pass with the user at the desk: the care check-ins would ask meanwhile.
    raw(Defaults::standard()).set("halHatirSor", false);
    delegate->applicationDidFinishLaunching();
    timers->advance(20000);
    // The day's greeting may be on show by then, counting the files itself.
    EXPECT_FALSE(delegate->bubble().shown() && delegate->bubble().text().endsWith("Want me to tidy up?"))
        << delegate->bubble().text().toStdString();
    writeFileOfSize(home.desktop() + "/f24.txt", 1);
    timers->advance(1800000);
    ASSERT_TRUE(delegate->bubble().shown());
    EXPECT_EQ(delegate->bubble().text(), "25 files on the desktop. Want me to tidy up?");

    // Items added before the click do not change what the alert says.
    writeFileOfSize(home.desktop() + "/f25.txt", 1);
    prompter->answers = {ai() ? 2 : 1}; // "Cancel"
    click(delegate->bubble());
    ASSERT_EQ(prompter->alerts.size(), 1);
    const Prompter::Alert& alert = prompter->alerts[0];
    EXPECT_EQ(alert.message, "Tidy up the desktop?");
    EXPECT_TRUE(alert.informative.startsWith("There are 25 items. I'll keep them all in my belly;"));
    EXPECT_EQ(alert.informative.contains("sort them into folders"), ai());
    EXPECT_EQ(alert.buttons, ai() ? QStringList({"Eat them all", "Sort smartly", "Cancel"})
                                          : QStringList({"Eat them all", "Cancel"}));
    delegate->store().settle();
    EXPECT_TRUE(delegate->store().files().isEmpty());

    // The next nudge waits more than three hours from this one: not the
    // check exactly 10,800 s later, the one after.
    delegate->bubble().hide();
    timers->advance(6 * 1800000);
    EXPECT_FALSE(delegate->bubble().shown()) << delegate->bubble().text().toStdString();
    timers->advance(1800000);
    EXPECT_EQ(delegate->bubble().text(), "26 files on the desktop. Want me to tidy up?");

    // "Eat them all" tidies the desktop into the belly.
    prompter->answers = {0};
    click(delegate->bubble());
    ASSERT_TRUE(until([&] {
        delegate->store().settle(0);
        return delegate->store().files().size() == 26;
    }));
}

// While the terms question of a first start waits, the crowded desktop is
// not mentioned; the check after the answer is.
TEST_F(Desk, NoNudgeBeforeTheTermsAreAccepted)
{
    for (int i = 0; i < 30; ++i)
        writeFileOfSize(home.desktop() + QString("/f%1.txt").arg(i), 1);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    clock = [this, start] { return start.addMSecs(timers->now()); };
    raw(Defaults::standard()).remove("sartlarKabul");
    raw(Defaults::standard()).set("halHatirSor", false);
    prompter->answers = {2}; // "Quit", which this program does not act on
    delegate->onboarding().quit = [] { return true; };
    delegate->applicationDidFinishLaunching();
    timers->advance(20000);
    EXPECT_FALSE(delegate->bubble().shown()) << delegate->bubble().text().toStdString();
    raw(Defaults::standard()).set("sartlarKabul", "2026-10");
    timers->advance(1800000);
    EXPECT_EQ(delegate->bubble().text(), "30 files on the desktop. Want me to tidy up?");
}

INSTANTIATE_TEST_SUITE_P(AI, DeskEitherWay, ::testing::Bool(), aiSwitchName);

NOMLET_WIDGET_TEST_MAIN
