/*
 * Tests the shell's decisions without showing a window: launch defaults and window placement,
 * judging and moving files, timers, quitting, sounds and the login entry. Settings live in JSON
 * files under the test home, and a Store built on folders there does the eating and restoring.
 * Store work may still be under way when a call returns, so tests that read its outcome go through
 * settle() or a call that settles first. FakePrompter supplies the button choices and ManualTimers
 * moves time by hand, so neither a user nor a real clock is needed.
 */
#include "main/BellyActions.h"
#include "main/LaunchDefaults.h"
#include "main/LoginItem.h"
#include "main/Quitting.h"
#include "main/Sounds.h"
#include "main/Timers.h"

#include "belly/Store.h"
#include "platform/Defaults.h"

#include "support/FakePrompter.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace K = LaunchDefaults;

namespace {

// Creates the parent folders and a file of exactly the given size; resize() sets the length
// without writing the content, which keeps the 10 MB meals cheap. A failed ASSERT here only leaves
// this helper, not the calling test.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (size > 0)
        ASSERT_TRUE(f.resize(size));
}

} // namespace

// ---------------------------------------------------------------- launch settings

using LaunchSettings = HomeTest;

TEST_F(LaunchSettings, RegistersExactlyTheNineDefaults)
{
    const QList<QPair<QString, bool>> expected = {
        {"ekranGoruntusuYe", true}, {"ses", true},           {"konusma", true},
        {"elleTukur", true},        {"videodaSaklan", true}, {"halHatirSor", true},
        {"sunumOtomatik", false},   {"panoGecmisi", true},   {"indirilenTemizligi", true},
    };
    // List equality also compares positions, so reordering the registered defaults fails here even
    // when keys and values stay the same.
    EXPECT_EQ(K::registered(), expected);

    Defaults defaults(home.root() + "/ayarlar.json");
    K::registerDefaults(defaults);
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(defaults.boolean(key), value) << key.toStdString();
        // A registered default answers reads but is not written as a stored value. That difference
        // lets code tell a user's choice from a fallback.
        EXPECT_FALSE(defaults.isStored(key)) << key.toStdString();
    }
    // Keys launching stores itself are not registered.
    EXPECT_FALSE(defaults.contains("sistemIzle"));
    EXPECT_FALSE(defaults.contains("sonYemek"));
}

TEST_F(LaunchSettings, StoresWatchAndLastMealOnlyWhenAbsent)
{
    Defaults defaults(home.root() + "/ayarlar.json");
    // The second argument is the time to record as the last meal. The later call with 2000 must
    // leave 1000 in place, or each launch would reset the meal time.
    K::storeIfAbsent(defaults, 1000);
    EXPECT_EQ(defaults.boolean("sistemIzle"), true);
    EXPECT_EQ(defaults.number("sonYemek"), 1000.0);

    defaults.set("sistemIzle", false);
    K::storeIfAbsent(defaults, 2000);
    EXPECT_EQ(defaults.boolean("sistemIzle"), false); // the user's choice stays
    EXPECT_EQ(defaults.number("sonYemek"), 1000.0);
}

TEST(RectText, RoundTripsAndRejectsJunk)
{
    EXPECT_EQ(K::parseRect(K::rectText(QRect(-20, 30, 204, 180))), QRect(-20, 30, 204, 180));
    // Fractions are rounded to the nearest whole pixel, not cut off: 10.4 becomes 10 and 20.6
    // becomes 21.
    EXPECT_EQ(K::parseRect("{{10.4, 20.6}, {100, 90}}"), QRect(10, 21, 100, 90));
    // Rejected text comes back as a rectangle of width 0, so callers can test the width instead of
    // a separate error. Too few numbers, letters, nan and a different bracket style all count as
    // junk.
    for (const char* junk : {"", "{{1, 2}, {3}}", "{{a, b}, {c, d}}", "{{nan, 0}, {100, 100}}", "[1,2,3,4]"})
        EXPECT_EQ(K::parseRect(junk).width(), 0) << junk;
}

TEST_F(LaunchSettings, PlacesTheMonsterWindow)
{
    const QRect main(0, 0, 1280, 770);
    const QRect second(1280, 0, 1920, 1080);
    // The default spot is a 204 × 204 square, 24 from the right edge and 16 from the bottom of the
    // main screen: x = 1280 - 204 - 24 = 1052, y = 770 - 16 - 204 = 550.
    const QRect fallback(1280 - 204 - 24, 770 - 16 - 204, 204, 204);
    struct Case {
        const char* name;
        std::optional<QString> saved;
        bool grownBefore;
        QList<QRect> screens;
        QRect expected;
    };
    // A saved frame is used only when it can be read, is wide enough and lies on a present screen;
    // otherwise the fallback applies. In the last case the centre is x = 100 + 85 = 185, so the
    // left edge becomes 185 - 102 = 83, and the bottom at 300 + 170 = 470 gives a top of 470 - 204
    // = 266.
    const QList<Case> cases = {
        {"nothing saved", std::nullopt, true, {main}, fallback},
        {"saved on screen", QString("{{100, 200}, {250, 250}}"), true, {main}, QRect(100, 200, 250, 250)},
        {"saved on the second screen", QString("{{2000, 100}, {204, 204}}"), true, {main, second},
         QRect(2000, 100, 204, 204)},
        {"screen gone", QString("{{2000, 100}, {204, 204}}"), true, {main}, fallback},
        {"too narrow", QString("{{100, 100}, {89, 204}}"), true, {main}, fallback},
        {"unreadable", QString("junk"), true, {main}, fallback},
        // 170 × 170 from the older window grows to 204 × 204 around the same
        // centre, keeping its bottom edge.
        {"older frame grows", QString("{{100, 300}, {170, 170}}"), false, {main}, QRect(83, 266, 204, 204)},
    };
    for (const Case& c : cases) {
        // Each case has its own settings file, because placeWindow() stores "cerceve2" and a
        // shared file would carry that into the next case.
        Defaults defaults(home.root() + "/" + c.name + ".json");
        if (c.saved)
            defaults.set("pencere", *c.saved);
        // Without this flag a saved frame counts as one from the older, smaller window and is
        // grown.
        if (c.grownBefore)
            defaults.set("cerceve2", true);
        EXPECT_EQ(K::placeWindow(defaults, main, c.screens), c.expected) << c.name;
        // The flag is set whichever way the frame was chosen, even when nothing was saved, so
        // growth is tried once at most.
        EXPECT_EQ(defaults.boolean("cerceve2"), true) << c.name;
    }
    // Without a main screen the default sits in 1280 × 800.
    Defaults none(home.root() + "/none.json");
    // 1280 - 204 - 24 = 1052 and 800 - 16 - 204 = 580, the same margins as on a real screen.
    EXPECT_EQ(K::placeWindow(none, std::nullopt, {}), QRect(1052, 580, 204, 204));
}

TEST_F(LaunchSettings, GrownFrameIsKeptForTheNextLaunch)
{
    Defaults defaults(home.root() + "/ayarlar.json");
    defaults.set("pencere", "{{100, 300}, {170, 170}}");
    // This call must store the grown frame along with the flag. With the flag alone, the second
    // call would find the old 170 × 170 text and no longer grow it.
    const QRect first = K::placeWindow(defaults, QRect(0, 0, 1280, 800), {QRect(0, 0, 1280, 800)});
    EXPECT_EQ(first.size(), QSize(204, 204));
    // The next launch opens at the same, grown size: no shrinking back, no second growth.
    EXPECT_EQ(K::placeWindow(defaults, QRect(0, 0, 1280, 800), {QRect(0, 0, 1280, 800)}), first);
}

// ---------------------------------------------------------------- meals

using Meals = HomeTest;

TEST_F(Meals, JudgesTheMeal)
{
    const QString d = home.root() + "/m/";
    struct Case {
        const char* name;
        QList<QPair<QString, qint64>> files;
        BellyActions::Meal expected;
    };
    using M = BellyActions::Meal;
    // Big means more than 50,000,000 bytes in total or more than five files. Five files of
    // 10,000,000 are exactly at both limits and stay Other, while one extra byte tips them over.
    // Six one-byte pictures are Big, so size and count win over the file type. Extensions match in
    // any letter case.
    const QList<Case> cases = {
        {"five of ten million", {{"a.bin", 10000000}, {"b.bin", 10000000}, {"c.bin", 10000000}, {"d.bin", 10000000}, {"e.bin", 10000000}}, M::Other},
        {"one byte more", {{"a.bin", 10000000}, {"b.bin", 10000000}, {"c.bin", 10000000}, {"d.bin", 10000000}, {"e.bin", 10000001}}, M::Big},
        {"six small files", {{"1.png", 1}, {"2.png", 1}, {"3.png", 1}, {"4.png", 1}, {"5.png", 1}, {"6.png", 1}}, M::Big},
        {"picture upper case", {{"Shot.PNG", 5}}, M::Pictures},
        {"pdf and png", {{"x.pdf", 5}, {"y.png", 5}}, M::Pictures},
        {"paperwork", {{"tax.xlsx", 5}}, M::Paperwork},
        {"something else", {{"notes.txt", 5}}, M::Other},
    };
    int n = 0;
    for (const Case& c : cases) {
        QStringList paths;
        for (const auto& [name, size] : c.files) {
            // A numbered folder per case keeps equal names such as a.bin from overwriting each
            // other.
            const QString path = d + QString::number(n) + "/" + name;
            writeFile(path, size);
            paths.append(path);
        }
        ++n;
        EXPECT_EQ(int(BellyActions::judge(paths).meal), int(c.expected)) << c.name;
    }
    // A folder has no size of its own and reads as "something else".
    QDir().mkpath(d + "folder");
    EXPECT_EQ(BellyActions::judge({d + "folder"}).bytes, 0);
    EXPECT_EQ(int(BellyActions::judge({d + "folder"}).meal), int(M::Other));
}

TEST(MealLines, ScreenshotsAndDropsSayDifferentLines)
{
    using M = BellyActions::Meal;
    // The test does not set a language, so either the English or the Turkish line is accepted.
    EXPECT_TRUE(BellyActions::lines(M::Pictures, true).contains("A screenshot! Mine.")
                || BellyActions::lines(M::Pictures, true).contains("Ekran görüntüsü! Benim."));
    EXPECT_NE(BellyActions::lines(M::Pictures, true), BellyActions::lines(M::Pictures, false));
    EXPECT_EQ(BellyActions::chance(M::Other), 0.4);
    EXPECT_EQ(BellyActions::chance(M::Paperwork), 1.0);
}

TEST(HandSpit, PlacedDesktopFilesFlyUpToTen)
{
    // Only a file that has a stored position and came from the desktop folder itself counts as
    // placed. The Desktop2 path guards against a bare prefix comparison, which would take it for
    // the desktop.
    EatenFile placed{"/home/u/Desktop/a.txt", 0, QString("/b/a.txt"), 10, 20};
    EatenFile noPosition{"/home/u/Desktop/b.txt", 0, QString("/b/b.txt"), std::nullopt, std::nullopt};
    EatenFile elsewhere{"/home/u/Documents/c.txt", 0, QString("/b/c.txt"), 10, 20};
    EatenFile lookalike{"/home/u/Desktop2/d.txt", 0, QString("/b/d.txt"), 10, 20};
    const auto split = BellyActions::splitPlaced({placed, noPosition, elsewhere, lookalike}, "/home/u/Desktop");
    ASSERT_EQ(split.placed.size(), 1);
    EXPECT_EQ(split.placed[0], placed);
    EXPECT_EQ(split.others.size(), 3);
    // The limit includes ten: 10 files fly and 11 do not. With the second argument false, even 3
    // stay put.
    EXPECT_TRUE(BellyActions::flies(10, true));
    EXPECT_FALSE(BellyActions::flies(11, true));
    EXPECT_FALSE(BellyActions::flies(3, false));
}

TEST(RestoreReportText, NamesCountsProblemsAndRenames)
{
    RestoreReport good;
    good.fromBelly = 3;
    good.undone = 2;
    auto text = BellyActions::restoreReport(good);
    EXPECT_TRUE(text.message.contains("✓")) << text.message.toStdString();
    EXPECT_TRUE(text.informative.contains("3") && text.informative.contains("2"));

    // Starts from the good report, so one file left behind and the problems are what take the tick
    // away.
    RestoreReport bad = good;
    bad.leftInBelly = 1;
    for (int i = 0; i < 10; ++i)
        bad.problems.append(QString("problem %1").arg(i));
    for (int i = 0; i < 8; ++i)
        bad.renamed.append(QString("r%1").arg(i));
    text = BellyActions::restoreReport(bad);
    EXPECT_FALSE(text.message.contains("✓"));
    // Long lists are cut: ten problems show only the first eight, 0 to 7, and eight renames only
    // the first six, r0 to r5.
    EXPECT_TRUE(text.informative.contains("problem 7"));
    EXPECT_FALSE(text.informative.contains("problem 8"));
    EXPECT_TRUE(text.informative.contains("r5"));
    EXPECT_FALSE(text.informative.contains("r6"));
}

// ---------------------------------------------------------------- timers

TEST(ManualTimersTest, RunsDueWorkInTimeOrderAndDropsWorkOfGoneObjects)
{
    ManualTimers timers;
    QObject owner;
    auto gone = std::make_unique<QObject>();
    QStringList ran;
    // The two numbers are the delay before the first run and the interval after it, in
    // milliseconds; an interval of 0 means the work runs once.
    timers.schedule("nudge", 20000, 1800000, &owner, [&] { ran << "nudge"; });
    timers.schedule("jobs", 60000, 60000, &owner, [&] { ran << "jobs"; });
    timers.schedule("once", 1500, 0, &owner, [&] { ran << "once"; });
    timers.schedule("orphan", 1000, 0, gone.get(), [&] { ran << "orphan"; });
    // Destroyed before its work is due at 1000, so "orphan" must neither run nor stay pending.
    gone.reset();
    // One millisecond short of the first "jobs" run. "once" was due at 1500 and "nudge" at 20000,
    // so they run in that order although "nudge" was scheduled first.
    timers.advance(59999);
    EXPECT_EQ(ran, QStringList({"once", "nudge"}));
    timers.advance(1);
    // A single long step must catch up on each run it passes: the clock goes from 60000 to 180000,
    // so "jobs" runs at 120000 and at 180000. "nudge" is next due at 1820000.
    timers.advance(120000);
    EXPECT_EQ(ran, QStringList({"once", "nudge", "jobs", "jobs", "jobs"}));
    // Only repeating work is left; "once" is gone after its run.
    EXPECT_EQ(timers.pending(), QStringList({"jobs", "nudge"}));
}

// ---------------------------------------------------------------- quitting

class QuitTest : public HomeTest {
protected:
    void SetUp() override
    {
        desk = home.root() + "/desk";
        QDir().mkpath(desk);
        // The store gets its notes, cloud and desk folders under the test home, so eating and
        // spitting out stay inside it.
        store = std::make_unique<Store>(home.root() + "/notes", home.root() + "/cloud", desk);
    }
    QString desk;
    std::unique_ptr<Store> store;
    FakePrompter prompter;
};

TEST_F(QuitTest, EmptyBellyQuitsWithoutAsking)
{
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::TerminateNow);
    // No alert may be recorded at all; a TerminateNow reply alone could also come from an answered
    // question.
    EXPECT_TRUE(prompter.alerts.isEmpty());
}

TEST_F(QuitTest, AsksWithThreeButtonsAndHonoursEachOne)
{
    writeFile(desk + "/a.txt", 3);
    writeFile(desk + "/b.txt", 3);
    store->eat({desk + "/a.txt", desk + "/b.txt"});
    // The drop is still under way: the alert counts it after settling.

    prompter.answers = {2};
    // Answers are indexes into the alert's buttons, so 2 is Cancel, 1 keeps the files and 0 spits
    // them out.
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::Cancel);
    ASSERT_EQ(prompter.alerts.size(), 1);
    // This reference is read only before the next question, since another alert added to the list
    // could move its elements.
    const Prompter::Alert& alert = prompter.alerts[0];
    EXPECT_TRUE(alert.message == "2 files are in the belly" || alert.message == "Karnında 2 dosya var")
        << alert.message.toStdString();
    EXPECT_TRUE(alert.buttons == QStringList({"Spit all and quit", "Keep them, quit", "Cancel"})
                || alert.buttons == QStringList({"Hepsini tükür ve çık", "Karnında kalsın, çık", "Vazgeç"}));
    EXPECT_EQ(store->files().size(), 2); // Cancel changes nothing
    EXPECT_FALSE(QFile::exists(desk + "/a.txt"));

    prompter.answers = {1};
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::TerminateNow);
    EXPECT_EQ(store->files().size(), 2); // kept for the next start

    prompter.answers = {0};
    // The files must be back on the desk when the reply arrives, because the program ends right
    // after it; no settle() comes before the two checks below. The store's own list is read after
    // settling.
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::TerminateNow);
    EXPECT_TRUE(QFile::exists(desk + "/a.txt"));
    EXPECT_TRUE(QFile::exists(desk + "/b.txt"));
    store->settle();
    EXPECT_TRUE(store->files().isEmpty());
}

TEST_F(QuitTest, AlertClosedWithoutAChoiceStays)
{
    writeFile(desk + "/a.txt", 3);
    store->eat({desk + "/a.txt"});
    // -1 stands for an alert closed without a button. It must count as Cancel, or closing the
    // window would quit with files still inside.
    prompter.answers = {-1};
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::Cancel);
    EXPECT_EQ(store->files().size(), 1);
}

// ---------------------------------------------------------------- sounds

using SoundsTest = HomeTest;

TEST_F(SoundsTest, OwnFilesThemeFallbackAndTheSwitch)
{
    Defaults defaults(home.root() + "/ayarlar.json");
    // Makes the "ses" switch read as on without storing it, so the later set() to false is the
    // first stored value.
    K::registerDefaults(defaults);
    const QString folder = home.root() + "/sesler";
    QDir().mkpath(folder);
    // Only gulp.wav is put in the folder, so "Pop" finds its file while "Bubble", whose own file
    // is absent, can show the silent case.
    QFile::copy(QStringLiteral(NOMLET_SOURCE_DIR "/resources/sesler/gulp.wav"), folder + "/gulp.wav");
    Sounds sounds(defaults, folder);
    QStringList started;
    sounds.onPlay = [&](const QString& file) { started << QFileInfo(file).fileName(); };

    // play() returns the path of the file it started, or an empty string when nothing plays;
    // onPlay reports the same start to the test.
    EXPECT_EQ(QFileInfo(sounds.play("Pop")).fileName(), "gulp.wav");
    sounds.play("Pop"); // restarts the same effect
    EXPECT_EQ(started, QStringList({"gulp.wav", "gulp.wav"}));
    EXPECT_EQ(sounds.play("Bubble"), QString()); // own file missing: silence, no theme sound
    EXPECT_EQ(sounds.play("NoSuchSound"), QString());

    defaults.set("ses", false);
    started.clear();
    EXPECT_EQ(sounds.play("Pop"), QString());
    EXPECT_EQ(sounds.play("Tink"), QString());
    // The switch must stop playback itself, not only empty the returned path, so onPlay is checked
    // too.
    EXPECT_TRUE(started.isEmpty());
}

TEST(SoundFiles, EveryOwnSoundShips)
{
    // The names carry no extension, so ".wav" is added here. A name added to ownSounds() without
    // its file in the resources folder fails this test.
    for (const QString& file : Sounds::ownSounds())
        EXPECT_TRUE(QFile::exists(QStringLiteral(NOMLET_SOURCE_DIR "/resources/sesler/") + file + ".wav"))
            << file.toStdString();
}

// ---------------------------------------------------------------- folder rules

using FolderRuleMoves = HomeTest;

TEST_F(FolderRuleMoves, ClashTakesTheNextNumberAndPuttingBackUndoesIt)
{
    const QString desk = home.root() + "/desk";
    const QString target = home.root() + "/Reports";
    writeFile(desk + "/tax.pdf", 4);
    writeFile(desk + "/plain", 4);
    // Its 9 bytes tell it apart from the 4-byte file being moved, so the size checks below reveal
    // a replacement.
    writeFile(target + "/tax.pdf", 9); // already there: never replaced
    Store store(home.root() + "/notes", home.root() + "/cloud", desk);

    // Each entry pairs a source file with a target folder. The folder New/Deeper does not exist
    // yet and must be created, and the missing source is passed over without counting, which gives
    // 2 moves out of 3 entries.
    const RulePlan plan = {{desk + "/tax.pdf", target},
                           {desk + "/plain", home.root() + "/New/Deeper"},
                           {desk + "/missing.pdf", target}};
    EXPECT_EQ(BellyActions::applyFolderRules(plan, store), 2);
    // The number goes before the extension and counting starts at 2.
    EXPECT_TRUE(QFile::exists(target + "/tax 2.pdf"));
    EXPECT_EQ(QFileInfo(target + "/tax.pdf").size(), 9);
    EXPECT_TRUE(QFile::exists(home.root() + "/New/Deeper/plain"));
    EXPECT_EQ(store.moves().size(), 2);

    bool finished = false;
    store.restoreEverything([&](RestoreReport report) {
        finished = true;
        EXPECT_EQ(report.undone, 2);
    });
    // The report arrives through the callback, which writes to a local variable, so the work must
    // settle before the test returns. Without the finished check, a callback that never ran would
    // go unnoticed.
    store.settle();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(QFile::exists(desk + "/tax.pdf"));
    EXPECT_TRUE(QFile::exists(desk + "/plain"));
    EXPECT_EQ(QFileInfo(target + "/tax.pdf").size(), 9);
}

TEST_F(FolderRuleMoves, VisibleItemsLeaveHiddenOnesOut)
{
    const QString desk = home.root() + "/desk";
    writeFile(desk + "/a.txt", 1);
    writeFile(desk + "/.dot", 1);
    writeFile(desk + "/b.txt", 1);
    // Hidden by a mark rather than by its name, so visibleItems() has to honour that as well as
    // the leading dot.
    ASSERT_TRUE(Store::setHidden(desk + "/b.txt"));
    const QStringList items = BellyActions::visibleItems(desk);
    EXPECT_EQ(items, QStringList({desk + "/a.txt"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(BellyActions::visibleItems(home.root() + "/nowhere").isEmpty());
}

// ---------------------------------------------------------------- login item

using LoginItemTest = HomeTest;

TEST_F(LoginItemTest, QuotesTheExecLineAsDesktopEntriesRequire)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // Spaces, dollar signs and quotes put the whole path in double quotes. Inside them $ and " are
    // escaped once for the quoting and the backslash again for the entry's string value, so the
    // file holds two backslashes before each. A percent sign would start a field code, so it is
    // doubled, but needs no quotes.
    const QList<Case> cases = {
        {"/usr/bin/nomlet", "/usr/bin/nomlet"},
        {"/opt/My Apps/nomlet", "\"/opt/My Apps/nomlet\""},
        {"/opt/a$b/nomlet", "\"/opt/a\\\\$b/nomlet\""},
        {"/opt/100%/nomlet", "/opt/100%%/nomlet"},
        {"/opt/q\"x/nomlet", "\"/opt/q\\\\\"x/nomlet\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginItem::quoteExec(c.path), QString(c.exec)) << c.path;
}

TEST_F(LoginItemTest, OnlyAnInstalledProgramRegistersAndOnlyOurEntryIsRemoved)
{
    const QString build = home.root() + "/build";
    // A CMakeCache.txt beside the program marks a build folder, which does not count as installed.
    writeFile(build + "/CMakeCache.txt", 1);
    EXPECT_FALSE(LoginItem::installed(build + "/nomlet"));
    // A returned value means the change was refused; std::nullopt means it worked.
    EXPECT_TRUE(LoginItem::setEnabled(true, build + "/nomlet").has_value());
    EXPECT_FALSE(LoginItem::enabled());

    const QString exe = home.root() + "/opt/nomlet";
    // The program file is never created here, so the answer depends on the folder and not on the
    // file being there.
    EXPECT_TRUE(LoginItem::installed(exe));
    EXPECT_EQ(LoginItem::setEnabled(true, exe), std::nullopt);
    EXPECT_TRUE(LoginItem::enabled());
    EXPECT_TRUE(LoginItem::file().startsWith(home.root())); // never the real home
    EXPECT_TRUE(QFile::exists(LoginItem::file()));
    EXPECT_EQ(LoginItem::setEnabled(false, exe), std::nullopt);
    EXPECT_FALSE(QFile::exists(LoginItem::file()));

    // An entry the user wrote under that name is neither replaced nor removed.
    writeFile(LoginItem::file(), 0);
    // The empty file holds nothing that marks it as ours, so both switching on and switching off
    // are refused.
    EXPECT_TRUE(LoginItem::setEnabled(true, exe).has_value());
    EXPECT_TRUE(LoginItem::setEnabled(false, exe).has_value());
    EXPECT_TRUE(QFile::exists(LoginItem::file()));
}
