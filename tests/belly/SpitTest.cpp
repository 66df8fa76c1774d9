/*
 * Puts items back from the belly and undoes recorded moves on real files in the fixture's home,
 * then compares the disk, the report, the history and the log with what is expected. A test
 * prepares the store through eat(), recordMove() or a hand-written karin.json, and then calls
 * spit(), spitLast() or restoreEverything(). settle(0) stands between starting a job and looking
 * at its outcome; restore() wraps that sequence for restoreEverything(). The first test needs no
 * store and checks the naming rule that later ones lean on when a place is taken.
 */
#include "BellyFixture.h"

#include "base/Lang.h"
#include "belly/BellyJson.h"
#include "platform/Defaults.h"
#include "support/SettingsTestDoor.h"

#include <cerrno>
#include <cstring>

namespace {

// The report's lines are the user's: in the interface language.
RestoreReport restore(Store& store)
{
    // The tests compare problem lines with their English text, so the language has to be set
    // before the report is built. Log lines do not follow it: the same tests expect those in
    // Turkish.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    RestoreReport out;
    bool called = false;
    // The callback writes to locals by reference, so it has to run before this function returns.
    // Without the check on called, a default-made report could pass for an answer.
    store.restoreEverything([&](RestoreReport r) {
        out = r;
        called = true;
    });
    store.settle(0);
    EXPECT_TRUE(called);
    return out;
}

} // namespace

TEST(BellyFreeName, NextFreeNameKeepsTheExtension)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const auto touch = [&](const QString& n) {
        QFile f(d + '/' + n);
        f.open(QIODevice::WriteOnly);
    };
    for (const char* n : {"rapor.pdf", "rapor 2.pdf", "Notlar", ".env", "arsiv.tar.gz"})
        touch(n);
    QDir().mkdir(d + "/Klasor.d");
    // A free name comes back unchanged. Otherwise the number goes before the last extension alone,
    // hence arsiv.tar 2.gz, and a leading dot starts no extension, hence .env 2. With rapor 2.pdf
    // taken as well, the count goes on to 3. A folder follows the same rule as a file: Klasor.d
    // gives Klasor 2.d.
    const struct {
        const char* wanted;
        const char* free;
    } cases[] = {
        {"yeni.pdf", "yeni.pdf"},         {"rapor.pdf", "rapor 3.pdf"}, {"Notlar", "Notlar 2"},
        {".env", ".env 2"},               {"arsiv.tar.gz", "arsiv.tar 2.gz"}, {"Klasor.d", "Klasor 2.d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Store::freeURL(d + '/' + c.wanted), d + '/' + c.free) << c.wanted;
}

TEST_F(BellyTest, SpittingTakesAFreeNameOrTheDesktop)
{
    const QString a = home.write("Documents/Okul/rapor.pdf", "belly's");
    const QString b = home.write("Documents/Gone/tez.docx", "thesis");
    const QString c = home.write("Downloads/c.txt", "c");
    auto store = testStore();
    store->eat({a, b, c});
    store->settle(0);
    // The disk changes after the eating, so places have to be judged at the time of spitting. The
    // tez.docx written to the desktop makes the fallback place taken too.
    home.write("Documents/Okul/rapor.pdf", "user's new");
    QDir(home.documents() + "/Gone").removeRecursively();
    home.write("Desktop/tez.docx", "another");

    store->spit(store->files());
    store->settle(0);
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_EQ(read(a), "user's new");
    EXPECT_EQ(read(home.documents() + "/Okul/rapor 2.pdf"), "belly's");
    EXPECT_EQ(read(home.desktop() + "/tez.docx"), "another");
    EXPECT_EQ(read(home.desktop() + "/tez 2.docx"), "thesis");
    EXPECT_EQ(read(c), "c");
    EXPECT_TRUE(logged("eski yerinde ayni adda dosya vardi, yeni adla kondu: " + home.documents() + "/Okul/rapor 2.pdf"));
    EXPECT_TRUE(logged("eski yerinde ayni adda dosya vardi, yeni adla kondu: " + home.desktop() + "/tez 2.docx"));
    // One call to spit() makes one history entry that names the three items, including the two
    // that were renamed.
    EXPECT_EQ(store->history().first().kind, "tukur");
    EXPECT_EQ(store->history().first().names.size(), 3);
    // Every slot went with its item.
    EXPECT_TRUE(QDir(store->bellyDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(BellyJson::decodeAll<EatenFile>(read(store->saveURL()))->size(), 0);
}

TEST_F(BellyTest, ARecordWhoseStoredItemIsGoneIsReportedNotDropped)
{
    const QString a = home.write("Desktop/a.txt", "a");
    auto store = testStore();
    store->eat({a});
    store->settle(0);
    QFile::remove(*store->files().first().storedPath);

    const RestoreReport r = restore(*store);
    EXPECT_EQ(r.fromBelly, 0);
    EXPECT_EQ(r.problems, QStringList{"Not found: a.txt"});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(logged("karinda bulunamadi: a.txt"));
    // The next start drops it, since nothing is left to bring back.
    store.reset();
    EXPECT_TRUE(testStore()->files().isEmpty());
}

TEST_F(BellyTest, SpitLastTakesTheGroupOfTheLastThreeSeconds)
{
    QDir().mkpath(app());
    QList<EatenFile> records;
    const double times[] = {100.0, 107.0, 107.1, 110.0}; // 2.9 s and 3.0 s before the newest
    int i = 0;
    for (double t : times) {
        const QString name = QString("f%1.txt").arg(i++);
        // An item is stored under its own name in a slot folder named by an upper-case UUID
        // without braces. A real file is needed there, since a record whose item is missing is
        // dropped at start.
        const QString stored = home.write("app/Karin/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + '/' + name, "x");
        records << EatenFile{home.desktop() + '/' + name, t, stored, {}, {}};
    }
    QFile f(app() + "/karin.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BellyJson::array(records));
    f.close();

    auto store = testStore();
    ASSERT_EQ(store->files().size(), 4);
    // The window is measured back from the newest item, not from now, and is open at its far end:
    // 110.0 - 107.1 = 2.9 s belongs to the group, 110.0 - 107.0 = 3.0 s does not. So f2 and f3
    // leave, and f0 and f1 stay.
    EXPECT_EQ(store->spitLast(), 2);
    store->settle(0);
    QStringList left;
    for (const EatenFile& e : store->files())
        left << e.name();
    EXPECT_EQ(left, (QStringList{"f0.txt", "f1.txt"}));
    EXPECT_TRUE(exists(home.desktop() + "/f2.txt") && exists(home.desktop() + "/f3.txt"));

    auto empty = std::make_unique<Store>(home.home() + "/other", home.home() + "/other-cloud", home.desktop());
    EXPECT_EQ(empty->spitLast(), 0);
}

TEST_F(BellyTest, SpitIntoAChosenFolder)
{
    const QString a = home.write("Desktop/a.txt", "a");
    home.write("Pictures/a.txt", "user's");
    auto store = testStore();
    store->eat({a});
    store->settle(0);
    store->files();
    QList<EatenFile> withHidden = store->files();
    // A record with no stored path and unknown to the store: it adds no path to the answer and
    // does not stop the item beside it.
    withHidden << EatenFile{home.desktop() + "/hidden.txt", 1, std::nullopt, {}, {}};
    QStringList got;
    store->spit(withHidden, home.pictures(), [&](QStringList urls) { got = urls; });
    store->settle(0);
    // The callback gets the paths where items landed, after any renaming.
    EXPECT_EQ(got, QStringList{home.pictures() + "/a 2.txt"});
    EXPECT_EQ(read(home.pictures() + "/a.txt"), "user's");
    EXPECT_EQ(read(home.pictures() + "/a 2.txt"), "a");
    EXPECT_TRUE(store->files().isEmpty());
}

TEST_F(BellyTest, UndoRunsNewestFirstAndRemovesOnlyFoldersItMade)
{
    const QString a = home.write("Desktop/a.pdf", "a");
    const QString userDir = home.documents() + "/Benim";
    // Both folders end up empty, but only made is handed to recordMove() as a folder created for
    // the move; that fourth argument decides which one undo may remove.
    QDir().mkpath(userDir);
    const QString made = home.desktop() + "/Faturalar";
    QDir().mkpath(made);
    auto store = testStore();
    // a: Desktop -> Faturalar (made for it) -> Benim (the user's own folder).
    ASSERT_TRUE(QFile::rename(a, made + "/a.pdf"));
    (void)store->recordMove("klasor", a, made + "/a.pdf", made);
    // The journal only notes a move; the test does the renaming itself. The two steps form a
    // chain: Benim to Faturalar has to be undone first, or the older entry would not find its file
    // in Faturalar.
    ASSERT_TRUE(QFile::rename(made + "/a.pdf", userDir + "/a.pdf"));
    (void)store->recordMove("tasi", made + "/a.pdf", userDir + "/a.pdf");
    // A move whose item is gone from both places, and one whose item is back already.
    (void)store->recordMove("tasi", home.desktop() + "/lost.pdf", userDir + "/lost.pdf");
    // The file is at its old place although the entry puts it in Benim. Such an entry counts
    // neither as undone nor as a problem, and it leaves the journal.
    const QString back = home.write("Desktop/back.pdf", "b");
    (void)store->recordMove("tasi", back, userDir + "/back.pdf");

    const RestoreReport r = restore(*store);
    EXPECT_EQ(read(a), "a");
    EXPECT_EQ(r.undone, 2);
    EXPECT_EQ(r.problems, QStringList{"Not found: lost.pdf (last known place: " + userDir + "/lost.pdf)"});
    EXPECT_EQ(r.leftMoves, 0);
    EXPECT_FALSE(exists(made));        // made for the move and left empty
    EXPECT_TRUE(exists(userDir));      // the user's own, though empty now
    EXPECT_TRUE(exists(home.desktop()));
    EXPECT_TRUE(logged("HER SEYI GERI KOY: karindan 0, tasima 2, kalan 0/0, sorun 1"));
}

TEST_F(BellyTest, UndoRecreatesAMissingFolderAndTakesAFreeName)
{
    const QString from = home.documents() + "/Eski/rapor.pdf";
    const QString to = home.write("Documents/Yeni/rapor.pdf", "moved");
    home.write("Desktop/x.pdf", "x");
    auto store = testStore();
    (void)store->recordMove("tasi", from, to);
    (void)store->recordMove("tasi", home.desktop() + "/x.pdf", home.write("Documents/Yeni/x.pdf", "moved x"));
    const RestoreReport r = restore(*store);
    EXPECT_EQ(read(from), "moved");
    EXPECT_EQ(read(home.desktop() + "/x.pdf"), "x");
    EXPECT_EQ(read(home.desktop() + "/x 2.pdf"), "moved x");
    // The new name is reported bare, without its folder, and a renaming does not make the report
    // fail: ok() stays true.
    EXPECT_EQ(r.renamed, QStringList{"x 2.pdf"});
    EXPECT_TRUE(r.ok());
}

TEST_F(BellyTest, PuttingBackAnEmptyBelly)
{
    auto store = testStore();
    const RestoreReport r = restore(*store);
    EXPECT_EQ(r.fromBelly + r.undone + r.leftInBelly + r.leftMoves + r.problems.size() + r.renamed.size(), 0);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_TRUE(logged("HER SEYI GERI KOY: karindan 0, tasima 0, kalan 0/0, sorun 0"));
}

TEST_F(BellyTest, AnUnknownItemInASlotCountsAsLeftInTheBelly)
{
    auto store = testStore();
    // The item is put in after the store was made and no record names it, so leftInBelly has to
    // come from looking into the slots on disk, not from the list.
    home.write("app/Karin/66666666-6666-6666-6666-666666666666/orphan.txt", "o");
    const RestoreReport r = restore(*store);
    EXPECT_EQ(r.leftInBelly, 1);
    EXPECT_EQ(r.problems, QStringList{"Still in the belly: orphan.txt"});
    EXPECT_FALSE(r.ok());
}

// A moved file whose new folder the user removed is gone from both places:
// said once, with its last known place, and its line dropped, so that the
// next putting back finds nothing to report. Where its old place holds it
// again, the line goes quietly.
TEST_F(BellyTest, AMoveIntoAFolderTheUserRemovedIsReportedOnceAndDropped)
{
    const QString gone = home.documents() + "/Faturalar";
    const QString back = home.write("Desktop/back.pdf", "b");
    auto store = testStore();
    (void)store->recordMove("klasor", home.desktop() + "/fatura.pdf", gone + "/fatura.pdf", gone);
    (void)store->recordMove("tasi", back, gone + "/Eski/back.pdf");
    ASSERT_FALSE(exists(gone));

    const RestoreReport first = restore(*store);
    EXPECT_EQ(first.problems, QStringList{"Not found: fatura.pdf (last known place: " + gone + "/fatura.pdf)"});
    EXPECT_EQ(first.leftMoves, 0);
    EXPECT_EQ(first.leftInBelly, 0);
    // Both lines are gone: the one reported as lost and the one whose file was at its old place
    // already. With no entries left, the second run has nothing to report.
    EXPECT_TRUE(store->moves().isEmpty());
    EXPECT_EQ(read(back), "b");
    EXPECT_FALSE(exists(gone)); // nothing made on the way

    const RestoreReport second = restore(*store);
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.problems.isEmpty());
}

TEST_F(BellyTest, RestoreReportsEachKindOfFailureAndKeepsWhatFailed)
{
    const QString a = home.write("Documents/Old/a.txt", "a");
    const QString hidden = home.write("Documents/h.txt", "h");
    // A plain file where undo needs a folder: making plain-file/sub fails with ENOTDIR, whatever
    // the rights of the user running the test.
    const QString blocker = home.write("Documents/plain-file", "not a folder");
    const QString moved = home.write("Documents/F/m.pdf", "m");
    // A desktop that does not exist: an item whose old folder is gone has nowhere to go.
    auto store = std::make_unique<Store>(app(), cloud(), home.home() + "/NoDesk");
    store->eat({a});
    store->settle(0);
    (void)store->recordMove("tasi", blocker + "/sub/m.pdf", moved);
    // The hidden list cannot be rewritten: it is a link.
    home.write("elsewhere/list", "h.txt\n");
    QFile::link(home.home() + "/elsewhere/list", home.documents() + "/.hidden");
    (void)store->recordMove("gizle", hidden, hidden);
    QDir(home.documents() + "/Old").removeRecursively();

    const RestoreReport r = restore(*store);
    EXPECT_EQ(r.fromBelly, 0);
    EXPECT_EQ(r.undone, 0);
    ASSERT_EQ(r.problems.size(), 3);
    // With the system's reason: here the Desktop is missing.
    EXPECT_EQ(r.problems[0], "Couldn't take out of the belly: a.txt (" + QString::fromLocal8Bit(std::strerror(ENOENT)) + ")");
    // The belly comes first, then the moves from newest to oldest, which puts this entry before
    // m.pdf. It was recorded with the same path on both sides, because hiding a file leaves it
    // where it is.
    EXPECT_EQ(r.problems[1], "Couldn't make a hidden file visible: " + hidden);
    EXPECT_EQ(r.problems[2], "Couldn't undo: m.pdf (" + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + ")");
    EXPECT_EQ(r.leftInBelly, 1);
    EXPECT_EQ(r.leftMoves, 2);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(store->files().size(), 1);
    // The two counts after kalan are leftInBelly and leftMoves, 1 and 2 here: whatever failed
    // keeps its record for a later try.
    EXPECT_TRUE(logged("HER SEYI GERI KOY: karindan 0, tasima 0, kalan 1/2, sorun 3"));
    EXPECT_EQ(read(moved), "m");
    EXPECT_EQ(read(home.home() + "/elsewhere/list"), "h.txt\n");
}

// Undoing follows a journal entry only between plain places of the home: not
// into a hidden folder (~/.config/autostart runs what it holds at log-in),
// nor out of one, nor through a link. Such entries stay, untouched.
TEST_F(BellyTest, UndoGoesNowhereHidden)
{
    const QString victim = home.write("Documents/rapor.pdf", "rapor");
    const QString key = home.write(".ssh/id_ed25519", "key");
    const QString ok = home.write("Documents/F/ok.txt", "ok");
    QDir().mkpath(home.home() + "/.config/autostart");
    // A visible name that leads into a hidden folder: a check of the written path alone would let
    // it pass.
    ASSERT_TRUE(QFile::link(home.home() + "/.config/autostart", home.documents() + "/kisayol"));
    auto store = testStore();
    // Old places to which nothing may return: inside a hidden folder, a hidden file in the home
    // itself, through the link, and in a hidden folder that does not exist yet. The four entries
    // share one present file, so a single wrong undo would take it away.
    const QStringList from{home.home() + "/.config/autostart/evil.desktop", home.home() + "/.bashrc",
                           home.documents() + "/kisayol/link.desktop", home.home() + "/.config/yeni/x.desktop"};
    for (const QString& f : from)
        (void)store->recordMove("tasi", f, victim);
    (void)store->recordMove("tasi", home.desktop() + "/key", key);
    (void)store->recordMove("tasi", home.desktop() + "/ok.txt", ok);

    const RestoreReport r = restore(*store);
    // The plain entry for ok.txt is undone, which shows that refused entries do not block others.
    // The five left are the four above and the key.
    EXPECT_EQ(r.undone, 1);
    // Each line left alone is named, with where its file is now.
    ASSERT_EQ(r.problems.size(), 5);
    for (const QString& line : r.problems)
        EXPECT_TRUE(line.startsWith("Left where it is, as its way leads through a hidden folder")) << line.toStdString();
    EXPECT_TRUE(r.problems.contains("Left where it is, as its way leads through a hidden folder, a link or outside "
                                    "your home: key (" + key + ")"));
    EXPECT_EQ(r.leftMoves, 5);
    EXPECT_EQ(read(home.desktop() + "/ok.txt"), "ok");
    EXPECT_EQ(read(victim), "rapor");
    EXPECT_EQ(read(key), "key");
    EXPECT_EQ(QDir(home.home() + "/.config/autostart").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_FALSE(exists(home.home() + "/.bashrc"));
    // The refusal has to come before any folder is made, or .config/yeni would be left behind.
    EXPECT_FALSE(exists(home.home() + "/.config/yeni"));
    EXPECT_EQ(store->moves().size(), 5);
}
