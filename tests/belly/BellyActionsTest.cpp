/*
 * Exercises the decisions around feeding files to the belly and getting them back: how a meal is
 * judged, which files fly, what the alerts say, how quitting is answered and how folder rules move
 * files. The judging and text checks call BellyActions directly with made-up values, while the
 * quit and folder rule tests build a store on real folders of the test home. A store may still be
 * at work when a call returns, which is why settle() comes before some checks. The prompter fake
 * gives preset answers and records the alerts, so quitting runs without a dialog.
 */
#include "base/Lang.h"
#include "belly/BellyActions.h"
#include "belly/Quitting.h"
#include "belly/Store.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"

#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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
    // A meal is big above 50,000,000 bytes in total, or with six files whatever their size. Five
    // files of 10,000,000 bytes hit the limit exactly and stay Other; one byte more tips them
    // over.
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
            // Each case gets its own numbered folder, so files with the same name in two cases,
            // such as a.bin, don't overwrite each other.
            const QString path = d + QString::number(n) + "/" + name;
            writeFileOfSize(path, size);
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
    // No language is set in this test, so either translation of the line is accepted.
    EXPECT_TRUE(BellyActions::lines(M::Pictures, true).contains("A screenshot! Mine.")
                || BellyActions::lines(M::Pictures, true).contains("Ekran görüntüsü! Benim."));
    EXPECT_NE(BellyActions::lines(M::Pictures, true), BellyActions::lines(M::Pictures, false));
    EXPECT_EQ(BellyActions::chance(M::Other), 0.4);
    EXPECT_EQ(BellyActions::chance(M::Paperwork), 1.0);
}

TEST(HandSpit, PlacedDesktopFilesFlyUpToTen)
{
    // Only this file has both a stored position and a place in the desktop folder itself; each of
    // the other three fails on one of the two.
    EatenFile placed{"/home/u/Desktop/a.txt", 0, QString("/b/a.txt"), 10, 20};
    EatenFile noPosition{"/home/u/Desktop/b.txt", 0, QString("/b/b.txt"), std::nullopt, std::nullopt};
    EatenFile elsewhere{"/home/u/Documents/c.txt", 0, QString("/b/c.txt"), 10, 20};
    // "/home/u/Desktop2" begins with the text "/home/u/Desktop", so a bare prefix comparison would
    // wrongly count this file as placed.
    EatenFile lookalike{"/home/u/Desktop2/d.txt", 0, QString("/b/d.txt"), 10, 20};
    const auto split = BellyActions::splitPlaced({placed, noPosition, elsewhere, lookalike}, "/home/u/Desktop");
    ASSERT_EQ(split.placed.size(), 1);
    EXPECT_EQ(split.placed[0], placed);
    EXPECT_EQ(split.others.size(), 3);
    // Ten is the last number that flies, and with false as the second argument even three don't.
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

    RestoreReport bad = good;
    bad.leftInBelly = 1;
    // More entries than the text has room for: it shows the first eight problems, 0 to 7, and the
    // first six renames, r0 to r5.
    for (int i = 0; i < 10; ++i)
        bad.problems.append(QString("problem %1").arg(i));
    for (int i = 0; i < 8; ++i)
        bad.renamed.append(QString("r%1").arg(i));
    text = BellyActions::restoreReport(bad);
    EXPECT_FALSE(text.message.contains("✓"));
    EXPECT_TRUE(text.informative.contains("problem 7"));
    EXPECT_FALSE(text.informative.contains("problem 8"));
    EXPECT_TRUE(text.informative.contains("r5"));
    EXPECT_FALSE(text.informative.contains("r6"));
}

// ---------------------------------------------------------------- quitting

class QuitTest : public HomeTest {
protected:
    void SetUp() override
    {
        desk = home.root() + "/desk";
        QDir().mkpath(desk);
        store = std::make_unique<Store>(home.root() + "/notes", home.root() + "/cloud", desk);
    }
    QString desk;
    std::unique_ptr<Store> store;
    FakePrompter prompter;
};

TEST_F(QuitTest, EmptyBellyQuitsWithoutAsking)
{
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::TerminateNow);
    EXPECT_TRUE(prompter.alerts.isEmpty());
}

TEST_F(QuitTest, AsksWithThreeButtonsAndHonoursEachOne)
{
    writeFileOfSize(desk + "/a.txt", 3);
    writeFileOfSize(desk + "/b.txt", 3);
    store->eat({desk + "/a.txt", desk + "/b.txt"});
    // The drop is still under way: the alert counts it after settling.

    prompter.answers = {2};
    // Answers are button positions in the order of the alert: 0 spits all and quits, 1 keeps the
    // files and quits, 2 cancels.
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::Cancel);
    ASSERT_EQ(prompter.alerts.size(), 1);
    const Prompter::Alert& alert = prompter.alerts[0];
    EXPECT_TRUE(alert.message == "2 files are in the belly" || alert.message == "Karnında 2 dosya var")
        << alert.message.toStdString();
    EXPECT_TRUE(alert.buttons == QStringList({"Spit all and quit", "Keep them, quit", "Cancel"})
                || alert.buttons == QStringList({"Hepsini tükür ve çık", "Karnında kalsın, çık", "Vazgeç"}));
    EXPECT_EQ(store->files().size(), 2); // Cancel changes nothing
    // The file is still in the belly, so it must not be back on the desk.
    EXPECT_FALSE(QFile::exists(desk + "/a.txt"));

    prompter.answers = {1};
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::TerminateNow);
    EXPECT_EQ(store->files().size(), 2); // kept for the next start

    prompter.answers = {0};
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::TerminateNow);
    // Checked without a settle() in between: the files must be back by the time the reply allows
    // the program to end.
    EXPECT_TRUE(QFile::exists(desk + "/a.txt"));
    EXPECT_TRUE(QFile::exists(desk + "/b.txt"));
    store->settle();
    EXPECT_TRUE(store->files().isEmpty());
}

TEST_F(QuitTest, AlertClosedWithoutAChoiceStays)
{
    // Fixing the language lets the checks below compare whole sentences instead of accepting two
    // translations.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    writeFileOfSize(desk + "/a.txt", 3);
    store->eat({desk + "/a.txt"});
    // -1 is no button's position. It must read as Cancel, so that closing the alert neither quits
    // nor touches the file.
    prompter.answers = {-1};
    EXPECT_EQ(Quitting::shouldTerminate(*store, prompter), Quitting::Reply::Cancel);
    EXPECT_EQ(store->files().size(), 1);
    // One file: the whole alert speaks of one.
    ASSERT_EQ(prompter.alerts.size(), 1);
    EXPECT_EQ(prompter.alerts[0].message, "1 file is in the belly");
    EXPECT_EQ(prompter.alerts[0].informative,
              "If you quit, it stays in the belly. You'll find it there when you open the monster again.");
    EXPECT_EQ(prompter.alerts[0].buttons, QStringList({"Spit all and quit", "Keep it, quit", "Cancel"}));
}

// The put-everything-back alert counts its files and its moves each in the
// form of its own number.
TEST_F(QuitTest, TheRestoreReportCountsEachNumberInItsForm)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    RestoreReport report;
    report.fromBelly = 1;
    report.undone = 1;
    EXPECT_EQ(BellyActions::restoreReport(report).informative,
              "1 file returned from the belly, 1 move undone. The belly is empty.");
    // The two numbers now need different forms: "2 files" beside "1 move". With a move left and a
    // problem listed, the text no longer says that the belly is empty but gives the number still
    // inside, 0 here, and puts the problem after a blank line.
    report.fromBelly = 2;
    report.leftMoves = 1;
    report.problems = {"Not found: a.txt"};
    EXPECT_EQ(BellyActions::restoreReport(report).informative,
              "2 files returned, 1 move undone. Still in belly: 0.\n\nNot found: a.txt");
    EXPECT_EQ(BellyActions::stuckLine(1, "disk full", false), "Couldn't put 1 file back: disk full");
}

// ---------------------------------------------------------------- folder rules

using FolderRuleMoves = HomeTest;

TEST_F(FolderRuleMoves, ClashTakesTheNextNumberAndPuttingBackUndoesIt)
{
    const QString desk = home.home() + "/desk";
    const QString target = home.home() + "/Reports";
    writeFileOfSize(desk + "/tax.pdf", 4);
    writeFileOfSize(desk + "/plain", 4);
    writeFileOfSize(target + "/tax.pdf", 9); // already there: never replaced
    Store store(home.root() + "/notes", home.root() + "/cloud", desk);

    // One move meets a taken name, one needs two folders that don't exist yet, and one has no
    // source file. The last is skipped without stopping the others, so the count is 2.
    const RulePlan plan = {{desk + "/tax.pdf", target},
                           {desk + "/plain", home.home() + "/New/Deeper"},
                           {desk + "/missing.pdf", target}};
    EXPECT_EQ(BellyActions::applyFolderRules(plan, store), 2);
    // The number goes before the extension, so the file still opens as a PDF.
    EXPECT_TRUE(QFile::exists(target + "/tax 2.pdf"));
    EXPECT_EQ(QFileInfo(target + "/tax.pdf").size(), 9);
    EXPECT_TRUE(QFile::exists(home.home() + "/New/Deeper/plain"));
    EXPECT_EQ(store.moves().size(), 2);

    // The check inside the callback proves nothing if the callback isn't run, so this flag is
    // asserted after settle(). The callback also holds references to locals, which must still
    // exist when it runs.
    bool finished = false;
    store.restoreEverything([&](RestoreReport report) {
        finished = true;
        EXPECT_EQ(report.undone, 2);
    });
    store.settle();
    ASSERT_TRUE(finished);
    // The file returns under its first name, not as "tax 2.pdf", and the older 9-byte file in the
    // target stays as it was.
    EXPECT_TRUE(QFile::exists(desk + "/tax.pdf"));
    EXPECT_TRUE(QFile::exists(desk + "/plain"));
    EXPECT_EQ(QFileInfo(target + "/tax.pdf").size(), 9);
}

TEST_F(FolderRuleMoves, VisibleItemsLeaveHiddenOnesOut)
{
    const QString desk = home.root() + "/desk";
    writeFileOfSize(desk + "/a.txt", 1);
    writeFileOfSize(desk + "/.dot", 1);
    writeFileOfSize(desk + "/b.txt", 1);
    writeFileOfSize(desk + "/Kredi Kartı Ekstresi.pdf", 1); // the shield hides it by name
    // Must succeed, or b.txt would stay visible and the list below would fail for the wrong
    // reason.
    ASSERT_TRUE(Store::setHidden(desk + "/b.txt"));
    const Privacy shield(&Defaults::standard());
    const QStringList items = BellyActions::visibleItems(desk, shield);
    // The other three drop out for different reasons: a leading dot, the hidden mark and the
    // shield.
    EXPECT_EQ(items, QStringList({desk + "/a.txt"}));
    // A folder that doesn't exist gives an empty list.
    EXPECT_TRUE(BellyActions::visibleItems(home.root() + "/nowhere", shield).isEmpty());
}
