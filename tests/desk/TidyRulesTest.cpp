/*
 * Checks the rules that tidy files into folders, and the clock that decides when a cleanup is due.
 * Most tests write a setting in the private home's store, ask for a plan, and compare the file and
 * folder pairs that come back; the plans themselves move nothing. The store is the state the calls
 * share, and each plan reads it afresh, so the order of writes and calls within a test matters.
 * The due table instead gets the time, last run and zone as arguments and needs no store.
 */
#include "desk/AutoRules.h"
#include "desk/FolderRules.h"
#include "desk/ScheduledCleanup.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class TidyRules : public HomeTest {
protected:
    // The language is fixed because the screenshot folder's name and the menu texts both depend on
    // it; the expected English strings below would fail under another language.
    void SetUp() override { raw(Defaults::standard()).set(QLatin1String(Lang::key), QStringLiteral("en")); }

    QString onDesk(const QString& name) { return home.write(QStringLiteral("Desktop/") + name, "x"); }
    // The expected folder holds only while the language is "en": under "tr" the plan names "Ekran
    // Görüntüleri" instead.
    QString shots() const { return home.pictures() + QStringLiteral("/Screenshots"); }
};

// Both halves must fit: the name has to begin with a known prefix, in any case, and the extension
// has to be an accepted one. So "Screenshot notes.pdf" passes, "My Screenshot.png" fails on its
// beginning, and "Screenshot.gif" fails on its extension.
TEST_F(TidyRules, ScreenshotNamesAreJudgedByNameAndExtension)
{
    const struct {
        QString name;
        bool shot;
    } cases[] = {
        {QStringLiteral("Ekran Resmi 2026-10-26 10.00.00.png"), true},
        {QStringLiteral("tatil.png"), false},
        {QStringLiteral("Screen Shot 2020-01-01 at 10.00.00.png"), true},
        {QStringLiteral("Bildschirmfoto.mov"), true},
        {QStringLiteral("Screenshot notes.pdf"), true},
        {QStringLiteral("Screenshot.tif"), false},
        {QStringLiteral("Screenshot.gif"), false},
        {QStringLiteral("Screenshot"), false},
        {QStringLiteral("My Screenshot.png"), false},
        {QStringLiteral("SCREENSHOT 1.PNG"), true},
        // Stored decomposed, as file names often are.
        {QStringLiteral("Ekran Görüntüsü 1.png").normalized(QString::NormalizationForm_D), true},
        {QStringLiteral("Capture d\u2019écran 1.png"), true},
        {QStringLiteral("Capture d'écran 1.png").normalized(QString::NormalizationForm_D), true},
        {QStringLiteral("Снимок экрана 1.jpg"), true},
        {QStringLiteral("schermata.heic"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoRules::isScreenshot(c.name), c.shot) << c.name.toStdString();
}

TEST_F(TidyRules, AutomaticPlanPairsScreenshotsAndInstallers)
{
    const QString shot = onDesk(QStringLiteral("Screenshot 1.png"));
    const QString image = onDesk(QStringLiteral("kur.dmg"));
    const QString upper = onDesk(QStringLiteral("SETUP.DMG"));
    const QString package = onDesk(QStringLiteral("tool_1.2_amd64.deb"));
    const QString appImage = onDesk(QStringLiteral("Editor.AppImage"));
    const QString pdf = onDesk(QStringLiteral("a.pdf"));
    const QStringList files{shot, image, upper, package, appImage, pdf};

    // The first flag switches the screenshot rule, the second the installer rule. The PDF belongs
    // to neither, so it appears in no plan here.
    const RulePlan both = AutoRules::plan(files, true, true);
    // Installers keep the order of the input, and the extension is compared without regard to
    // case, so SETUP.DMG is taken like kur.dmg.
    const RulePlan installers{{image, home.downloads()},
                              {upper, home.downloads()},
                              {package, home.downloads()},
                              {appImage, home.downloads()}};
    EXPECT_EQ(both, (RulePlan{{shot, shots()}} + installers));
    EXPECT_TRUE(AutoRules::plan(files, false, false).isEmpty());
    EXPECT_EQ(AutoRules::plan(files, false, true), installers);

    // The settings decide when no flags are given; absent reads as off.
    EXPECT_TRUE(AutoRules::plan(files, Defaults::standard()).isEmpty());
    raw(Defaults::standard()).set(QLatin1String(AutoRules::screenshotKey), true);
    // Only the screenshot switch is stored, so the four installers drop out although they are in
    // the list.
    EXPECT_EQ(AutoRules::plan(files, Defaults::standard()), (RulePlan{{shot, shots()}}));
    // A file already inside its destination is planned all the same.
    const QString inside = home.write(QStringLiteral("Pictures/Screenshots/Screenshot 2.png"), "x");
    EXPECT_EQ(AutoRules::plan({inside}, Defaults::standard()), (RulePlan{{inside, shots()}}));
}

TEST_F(TidyRules, ScreenshotFolderFollowsTheLanguageOfEachPlan)
{
    const QString shot = onDesk(QStringLiteral("Screenshot 1.png"));
    raw(Defaults::standard()).set(QLatin1String(Lang::key), QStringLiteral("tr"));
    // The folder's name is worked out at each call, not kept from the first: the same file gets a
    // Turkish folder here and the English one after the next switch.
    EXPECT_EQ(AutoRules::plan({shot}, true, false).at(0).folder, home.pictures() + QStringLiteral("/Ekran Görüntüleri"));
    raw(Defaults::standard()).set(QLatin1String(Lang::key), QStringLiteral("en"));
    EXPECT_EQ(AutoRules::plan({shot}, true, false).at(0).folder, shots());
}

TEST_F(TidyRules, FolderRulesPlanByKind)
{
    const QString target = home.documents() + QStringLiteral("/PDF");
    FolderRules::set(Defaults::standard(), QStringLiteral("pdf"), target);
    const QString pdf = onDesk(QStringLiteral("a.PDF"));
    const QString png = onDesk(QStringLiteral("b.png"));
    const QString bare = onDesk(QStringLiteral("README"));
    const QString odd = onDesk(QStringLiteral("c.xyz"));
    // Only the "pdf" kind has a folder. The PNG has a kind without a rule, README has no extension
    // and .xyz has no rule either, so all three are left out and not given some default folder.
    EXPECT_EQ(FolderRules::plan(Defaults::standard(), {pdf, png, bare, odd}), (RulePlan{{pdf, target}}));

    // Packages are folders with an extension and go by it; plain folders do not.
    const QString slides = home.desktop() + QStringLiteral("/Deck.key");
    const QString plain = home.desktop() + QStringLiteral("/stuff");
    ASSERT_TRUE(QDir().mkpath(slides) && QDir().mkpath(plain));
    const QString sunum = home.root() + QStringLiteral("/Sunumlar");
    FolderRules::set(Defaults::standard(), QStringLiteral("sunum"), sunum);
    // The trailing slash must not hide the extension: "Deck.key/" still counts as a "sunum" file.
    // The plan also returns the path exactly as given, slash included, so callers can match it
    // against their own list.
    EXPECT_EQ(FolderRules::plan(Defaults::standard(), {slides + QLatin1Char('/'), plain}), (RulePlan{{slides + QLatin1Char('/'), sunum}}));

    // A folder that does not exist still counts; the mover makes it.
    EXPECT_FALSE(QDir(target).exists());
    EXPECT_EQ(FolderRules::folder(Defaults::standard(), QStringLiteral("pdf")), target);
    EXPECT_EQ(FolderRules::folder(Defaults::standard(), QStringLiteral("gorsel")), std::nullopt);
}

TEST_F(TidyRules, TidyPlanLetsAutomaticRulesWinWithoutDuplicates)
{
    const QString images = home.root() + QStringLiteral("/Resimler");
    FolderRules::set(Defaults::standard(), QStringLiteral("gorsel"), images);
    const QString shot = onDesk(QStringLiteral("Screenshot 1.png"));
    const QString holiday = onDesk(QStringLiteral("holiday.png"));

    // With the screenshot switch off, a screenshot is just another image and follows the "gorsel"
    // rule.
    EXPECT_EQ(FolderRules::tidyPlan(Defaults::standard(), {shot, holiday}), (RulePlan{{shot, images}, {holiday, images}}));
    raw(Defaults::standard()).set(QLatin1String(AutoRules::screenshotKey), true);
    // The input order is reversed on purpose. The automatic move still comes first, and the
    // screenshot is listed once, without a second move to the images folder.
    EXPECT_EQ(FolderRules::tidyPlan(Defaults::standard(), {holiday, shot}), (RulePlan{{shot, shots()}, {holiday, images}}));
}

// A file already in its rule's folder has no move, whichever way the folder
// is written; it stays in place. Other files of the kind still move.
TEST_F(TidyRules, AFileInItsRulesFolderStaysInPlace)
{
    const QString report = onDesk(QStringLiteral("rapor.pdf"));
    // This file is never written to disk, yet a move is planned for it below: the plan goes by the
    // path alone.
    const QString elsewhere = home.documents() + QStringLiteral("/ozet.pdf");
    for (const QString& desk : {home.desktop(), home.desktop() + QLatin1Char('/'), home.desktop() + QStringLiteral("/./")}) {
        FolderRules::set(Defaults::standard(), QStringLiteral("pdf"), desk);
        // The expected folder is read back through folder() and not taken from the loop variable,
        // so the test holds whether or not the stored spelling is tidied up on the way.
        EXPECT_EQ(FolderRules::tidyPlan(Defaults::standard(), {report, elsewhere}), (RulePlan{{elsewhere, *FolderRules::folder(Defaults::standard(), "pdf")}}))
            << desk.toStdString();
        EXPECT_TRUE(FolderRules::staysInPlace(Defaults::standard(), report));
        EXPECT_FALSE(FolderRules::staysInPlace(Defaults::standard(), elsewhere));
    }
    FolderRules::set(Defaults::standard(), QStringLiteral("pdf"), std::nullopt);
    // Staying in place depends on a rule, not on where the file lies: the report is still on the
    // desktop, but with the rule removed the answer is false.
    EXPECT_FALSE(FolderRules::staysInPlace(Defaults::standard(), report));
}

TEST_F(TidyRules, PlansAgreeOffTheMainThread)
{
    raw(Defaults::standard()).set(QLatin1String(AutoRules::screenshotKey), true);
    FolderRules::set(Defaults::standard(), QStringLiteral("belge"), home.documents());
    QStringList files;
    for (int i = 0; i < 50; ++i) {
        files << onDesk(QStringLiteral("Screenshot %1.png").arg(i)) << onDesk(QStringLiteral("not %1.txt").arg(i))
              << onDesk(QStringLiteral("x%1.bin").arg(i));
    }
    const RulePlan expected = FolderRules::tidyPlan(Defaults::standard(), files);
    // Of the 150 files, 50 go by the screenshot rule and 50 text files by the "belge" rule; the 50
    // .bin files have none. Without this check, empty plans would agree with each other and prove
    // nothing.
    ASSERT_EQ(expected.size(), 100);
    QList<QFuture<RulePlan>> runs;
    // Each run gets its own copy of the list, and nothing writes the settings while the runs are
    // under way, so any difference would come from the planning itself.
    for (int i = 0; i < 8; ++i)
        runs << QtConcurrent::run([files] { return FolderRules::tidyPlan(Defaults::standard(), files); });
    // result() blocks until its run has finished, so no run outlives the test's home and settings.
    for (QFuture<RulePlan>& run : runs)
        EXPECT_EQ(run.result(), expected);
}

TEST_F(TidyRules, AnyRuleOnAndClearingFolderRules)
{
    EXPECT_FALSE(FolderRules::any(Defaults::standard()));
    EXPECT_FALSE(FolderRules::anyRuleOn(Defaults::standard()));
    raw(Defaults::standard()).set(QLatin1String(AutoRules::dmgKey), true);
    // anyRuleOn() also counts the automatic switches, while any() looks at folder rules alone, as
    // the check after clearAll() shows with the screenshot switch still on.
    EXPECT_TRUE(FolderRules::anyRuleOn(Defaults::standard()));
    raw(Defaults::standard()).set(QLatin1String(AutoRules::dmgKey), false);
    raw(Defaults::standard()).set(QLatin1String(AutoRules::screenshotKey), QStringLiteral("yes")); // wrong type: off
    EXPECT_FALSE(FolderRules::anyRuleOn(Defaults::standard()));

    FolderRules::set(Defaults::standard(), QStringLiteral("tablo"), home.documents());
    EXPECT_TRUE(FolderRules::any(Defaults::standard()));
    EXPECT_TRUE(FolderRules::anyRuleOn(Defaults::standard()));
    // A path that names no place (empty or relative) is no rule.
    raw(Defaults::standard()).set(QStringLiteral("klasorKurali.video"), QStringLiteral("Videos"));
    EXPECT_EQ(FolderRules::folder(Defaults::standard(), QStringLiteral("video")), std::nullopt);

    raw(Defaults::standard()).set(QLatin1String(AutoRules::screenshotKey), true);
    raw(Defaults::standard()).set(QLatin1String(ScheduledCleanup::minuteKey), 600);
    // Clearing takes the folder rules only. The screenshot switch and the cleanup minute set just
    // above must survive it.
    FolderRules::clearAll(Defaults::standard());
    EXPECT_FALSE(FolderRules::any(Defaults::standard()));
    // The key itself has to be gone, not merely read as no rule.
    EXPECT_FALSE(Defaults::standard().isStored(QStringLiteral("klasorKurali.tablo")));
    EXPECT_EQ(Defaults::standard().boolean(QLatin1String(AutoRules::screenshotKey)), true);
    EXPECT_EQ(ScheduledCleanup::minute(Defaults::standard()), 600);
    // Removing a rule that is already gone is allowed and must not leave an empty entry behind.
    FolderRules::set(Defaults::standard(), QStringLiteral("tablo"), std::nullopt);
    EXPECT_FALSE(Defaults::standard().isStored(QStringLiteral("klasorKurali.tablo")));
}

TEST_F(TidyRules, MenuRowsAndLines)
{
    // The position in kinds() is also the number pick() takes, so reordering the kinds would
    // change what a menu choice means as well as these tests.
    const FolderRules::Kind& pdf = FolderRules::kinds().at(0);
    ASSERT_EQ(FolderRules::kinds().size(), 6);
    EXPECT_EQ(FolderRules::menuTitle(Defaults::standard(), pdf), QStringLiteral("PDFs  →  my belly (default)"));
    FolderRules::set(Defaults::standard(), pdf.key, home.documents());
    EXPECT_EQ(FolderRules::menuTitle(Defaults::standard(), pdf), QStringLiteral("PDFs  →  ~/Documents"));
    // The kind's display name, in a sentence: capitals kept where it is an
    // abbreviation, not the extension lower-cased.
    EXPECT_EQ(FolderRules::chooserMessage(pdf), QStringLiteral("Which folder should PDFs go to when tidying?"));
    EXPECT_EQ(FolderRules::chooserMessage(FolderRules::kinds().at(1)),
              QStringLiteral("Which folder should images go to when tidying?"));
    // The menu row shows the whole path shortened with "~", but the spoken line names only the
    // last folder.
    EXPECT_EQ(FolderRules::chosenLine(pdf, home.documents()), QStringLiteral("Got it: PDFs now go to Documents."));

    raw(Defaults::standard()).set(QLatin1String(Lang::key), QStringLiteral("tr"));
    EXPECT_EQ(FolderRules::menuTitle(Defaults::standard(), FolderRules::kinds().at(1)), QStringLiteral("Görseller  →  karnım (varsayılan)"));
    // The kind was fetched while the language was English and still gives Turkish text, so its
    // wording is chosen at the call. "Documents" stays as it is in the next line because it comes
    // from the path.
    EXPECT_EQ(FolderRules::chooserMessage(pdf), QStringLiteral("PDF'ler masaüstü toplanırken hangi klasöre gitsin?"));
    EXPECT_EQ(FolderRules::chosenLine(pdf, home.documents()), QStringLiteral("Tamam: PDF'ler artık Documents klasörüne."));
}

TEST_F(TidyRules, PickingAKindFromTheMenu)
{
    FakePrompter prompter;
    // Six kinds make 0 to 5 the valid range. Both picks outside it must return before asking: the
    // list of titles checked below holds a single question, the one from the cancelled pick.
    EXPECT_FALSE(FolderRules::pick(Defaults::standard(), 6, prompter).changed);
    EXPECT_FALSE(FolderRules::pick(Defaults::standard(), -1, prompter).changed);

    // Cancelled: nothing stored, nothing said.
    FolderRules::PickResult r = FolderRules::pick(Defaults::standard(), 0, prompter);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.line.isEmpty());
    EXPECT_EQ(prompter.folderTitles, QStringList{QStringLiteral("Which folder should PDFs go to when tidying?")});
    EXPECT_FALSE(FolderRules::any(Defaults::standard()));

    prompter.folders << home.documents();
    r = FolderRules::pick(Defaults::standard(), 0, prompter);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.line, QStringLiteral("Got it: PDFs now go to Documents."));
    EXPECT_EQ(FolderRules::folder(Defaults::standard(), QStringLiteral("pdf")), home.documents());

    // With a folder the choice removes the rule at once, without asking.
    r = FolderRules::pick(Defaults::standard(), 0, prompter);
    EXPECT_TRUE(r.changed);
    // A removed rule gives a change without a line, so callers have to go by `changed` and not by
    // whether there is something to say.
    EXPECT_TRUE(r.line.isEmpty());
    // The two questions are the cancelled one and the answered one; the removal added none.
    EXPECT_EQ(prompter.folderTitles.size(), 2);
    EXPECT_FALSE(FolderRules::any(Defaults::standard()));
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Minutes count from midnight, so 1080 is 18:00 and the clock's 18:05 is 1085. Weekdays run from 1
// for Sunday to 7 for Saturday, unlike Qt's own, which start at Monday; a daily schedule ignores
// the weekday. What counts is the calendar day, not 24 hours: a run at 23:59 yesterday is only 18
// hours and 6 minutes old, yet the cleanup is due again. A last run later on the same day still
// blocks it.
TEST(ScheduledCleanupDue, Table)
{
    const QDateTime now = utc(2026, 10, 24, 18, 5); // a Saturday
    const struct {
        const char* what;
        std::optional<QDateTime> last;
        bool weekly;
        int weekday;
        int minute;
        bool due;
    } cases[] = {
        {"never ran, daily", std::nullopt, false, 6, 1080, true},
        {"ran a minute ago", now.addSecs(-60), false, 6, 1080, false},
        {"weekly on Monday", std::nullopt, true, 2, 1080, false},
        {"weekly on Saturday", std::nullopt, true, 7, 1080, true},
        {"minute not reached", std::nullopt, false, 6, 1140, false},
        {"exactly the minute", std::nullopt, false, 6, 1085, true},
        {"ran yesterday 23:59", utc(2026, 10, 23, 23, 59), false, 6, 1080, true},
        {"ran later today", utc(2026, 10, 24, 22, 0), false, 6, 1080, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduledCleanup::due(now, c.last, c.weekly, c.weekday, c.minute, QTimeZone::utc()), c.due) << c.what;

    // The calendar day is the zone's: 18:05 UTC is already Sunday in Tokyo.
    const QTimeZone tokyo("Asia/Tokyo");
    // It is 03:05 on Sunday there, so minute 0 has passed on either schedule and only the weekday
    // decides: 7 is over, 1 is due.
    EXPECT_FALSE(ScheduledCleanup::due(now, std::nullopt, true, 7, 0, tokyo));
    EXPECT_TRUE(ScheduledCleanup::due(now, std::nullopt, true, 1, 0, tokyo));
}

class ScheduledCleanupSettings : public HomeTest {};

TEST_F(ScheduledCleanupSettings, ReadingsAndLastRun)
{
    Defaults& d = Defaults::standard();
    // With nothing stored the cleanup is set for 18:00, and for Friday when weekly.
    EXPECT_EQ(ScheduledCleanup::minute(Defaults::standard()), 1080);
    EXPECT_EQ(ScheduledCleanup::weekday(Defaults::standard()), 6);
    // Each value is stored under both keys, so one row checks two different rules. The minute is
    // clamped to 0 to 1439: -5 gives 0 and 5000 gives 1439. A weekday outside 1 to 7 is not
    // clamped but falls back to 6, as 8 does. A fraction or a string counts as absent and gives
    // both defaults.
    const struct {
        QJsonValue stored;
        int minute;
        int weekday;
    } cases[] = {
        {-5, 0, 6}, {5000, 1439, 6}, {0, 0, 6}, {8, 8, 6}, {1, 1, 1}, {7, 7, 7},
        {2.5, 1080, 6}, {QStringLiteral("600"), 1080, 6},
    };
    for (const auto& c : cases) {
        raw(d).set(QLatin1String(ScheduledCleanup::minuteKey), c.stored);
        raw(d).set(QLatin1String(ScheduledCleanup::weekdayKey), c.stored);
        EXPECT_EQ(ScheduledCleanup::minute(Defaults::standard()), c.minute) << c.stored.toVariant().toString().toStdString();
        EXPECT_EQ(ScheduledCleanup::weekday(Defaults::standard()), c.weekday) << c.stored.toVariant().toString().toStdString();
    }

    raw(d).remove(QLatin1String(ScheduledCleanup::minuteKey));
    // Two minutes before midnight the default 18:00 has passed whatever day the test runs, and the
    // minute added further down still falls on the same day.
    const QDateTime late = QDateTime(QDate::currentDate(), QTime(23, 58), QTimeZone::systemTimeZone());
    EXPECT_FALSE(ScheduledCleanup::isDue(Defaults::standard(), late)); // off
    raw(d).set(QLatin1String(ScheduledCleanup::onKey), true);
    EXPECT_TRUE(ScheduledCleanup::isDue(Defaults::standard(), late));
    ScheduledCleanup::markRan(Defaults::standard(), late);
    ASSERT_TRUE(ScheduledCleanup::lastRun(Defaults::standard()).has_value());
    EXPECT_EQ(ScheduledCleanup::lastRun(Defaults::standard())->toMSecsSinceEpoch(), late.toMSecsSinceEpoch());
    EXPECT_FALSE(ScheduledCleanup::isDue(Defaults::standard(), late.addSecs(60)));
    // Adding a day keeps the time of day, so the run falls due again on the next date.
    EXPECT_TRUE(ScheduledCleanup::isDue(Defaults::standard(), late.addDays(1)));
    // Stored as seconds since 2001-01-01 UTC, like the program's other dates.
    raw(d).set(QLatin1String(ScheduledCleanup::lastKey), 0.0);
    EXPECT_EQ(ScheduledCleanup::lastRun(Defaults::standard()), utc(2001, 1, 1, 0, 0));
    raw(d).set(QLatin1String(ScheduledCleanup::lastKey), QStringLiteral("gestern"));
    // A value of the wrong type reads as never having run, not as some early date.
    EXPECT_EQ(ScheduledCleanup::lastRun(Defaults::standard()), std::nullopt);
}

} // namespace
