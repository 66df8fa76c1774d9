/*
 * Runs the store through eating, adopting and giving back with real files below the fixture's
 * home, and checks the disk, the index and the log. Most tests call eat() or a restore, then
 * settle(0), and only then read files() or what a callback handed over. A slot is a folder named
 * by a UUID that holds an item beside its notes: `.eski-yer` keeps the old path, and `.tasiniyor`
 * is gone once a move is complete. Tests of adoption lay out slots by hand before testStore(),
 * because a store takes in unindexed slots when it starts.
 */
#include "BellyFixture.h"

#include "belly/BellyJson.h"
#include "support/FifoGuard.h"

#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(BellyTest, EatingMovesEachItemIntoItsOwnSlotWithItsNote)
{
    const QString a = home.write("Desktop/rapor.pdf", "rapor");
    const QString folder = home.home() + "/Proje";
    home.write("Proje/alt/iç.txt", "iç");
    const QString dl = home.write("Downloads/video.mov", "video");
    auto store = testStore();
    QList<EatenFile> handed;
    // The three items come from the Desktop, straight from the home, and from Downloads; the order
    // given here is the order of files() and of the history names.
    store->eat({a, folder, dl}, [&](QList<EatenFile> list) { handed = list; });
    store->settle(0);

    ASSERT_EQ(store->files().size(), 3);
    EXPECT_EQ(handed, store->files());
    for (const EatenFile& f : store->files()) {
        ASSERT_TRUE(f.storedPath);
        const QString slot = QFileInfo(*f.storedPath).path();
        EXPECT_TRUE(Store::isUUID(QFileInfo(slot).fileName()));
        // The note holds the bare path in UTF-8, with no line feed at its end.
        EXPECT_EQ(read(slot + "/.eski-yer"), f.path.toUtf8());
        EXPECT_FALSE(exists(slot + "/.tasiniyor"));
        EXPECT_FALSE(exists(f.path));
        // One batch shares one time stamp, however many items it has.
        EXPECT_EQ(f.eatenAt, store->files().first().eatenAt);
    }
    // The belly depends on the item: rapor.pdf from the Desktop goes to the cloud belly, Proje to
    // the one under the app folder.
    EXPECT_TRUE(store->files()[0].storedPath->startsWith(store->cloudBellyDir() + '/'));
    EXPECT_TRUE(store->files()[1].storedPath->startsWith(store->bellyDir() + '/'));
    EXPECT_EQ(read(*store->files()[1].storedPath + "/alt/iç.txt"), "iç");
    // A batch makes a single history entry that names its items, not one entry per item.
    EXPECT_EQ(store->history().size(), 1);
    EXPECT_EQ(store->history().first().kind, "ye");
    EXPECT_EQ(store->history().first().names, (QStringList{"rapor.pdf", "Proje", "video.mov"}));
    EXPECT_TRUE(logged(R"(yeme basladi: ["rapor.pdf", "Proje", "video.mov"])"));
    EXPECT_TRUE(logged("konum bulunan: 0"));
    EXPECT_TRUE(logged("yenen: 3 / 3"));
    // The saved file must decode to the very same list, so the index is on disk by the time
    // settle(0) returns.
    EXPECT_EQ(BellyJson::decodeAll<EatenFile>(read(store->saveURL())), std::optional(store->files()));
}

TEST_F(BellyTest, EatingSkipsTheBelliesAndWhatHoldsThem)
{
    auto store = testStore();
    const QString inBelly = home.write("Documents/Zumbakın Karnı/x.txt", "x");
    const QString sibling = home.write("app/Karin2/y.txt", "y"); // a name that only starts like the belly
    // Starts with one blank entry, so the list is never empty by default: isEmpty() at the end
    // proves that the callback ran for the empty batch.
    QList<EatenFile> handed{EatenFile{}};
    // Five of the six are refused: both bellies, a file inside one, and the two folders that
    // contain a belly. Eating those folders would move a belly into itself. The sibling guards
    // against a plain prefix test, since "Karin2" starts with "Karin".
    store->eat({store->bellyDir(), store->cloudBellyDir(), inBelly, app(), home.documents(), sibling},
               [&](QList<EatenFile> list) { handed = list; });
    store->settle(0);
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_EQ(store->files().first().path, sibling);
    EXPECT_TRUE(exists(inBelly));
    EXPECT_TRUE(logged("atlandi (karni iceriyor): app"));
    EXPECT_TRUE(logged("atlandi (karni iceriyor): Documents"));
    EXPECT_TRUE(logged("yenen: 1 / 6"));

    // An empty list still logs its start and end and calls back.
    store->eat({}, [&](QList<EatenFile> list) { handed = list; });
    store->settle(0);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(logged("yeme basladi: []"));
    EXPECT_TRUE(logged("yenen: 0 / 0"));
    // The count is still 1 from the first batch, so an empty batch leaves no history entry.
    EXPECT_EQ(store->history().size(), 1);
}

TEST_F(BellyTest, ItemsFromATemporaryPlaceGoHomeToTheDesktop)
{
    // Written by hand because home.write() takes paths relative to the home, and this one lies in
    // the system's temporary folder.
    const QString tmp = QDir::tempPath() + "/drag/Ekran.png";
    QDir().mkpath(QFileInfo(tmp).path());
    QFile f(tmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("png");
    f.close();
    // This file lies inside the home; it is the NSIRD_ folder name that marks it as temporary.
    const QString nsird = home.write("x/NSIRD_screencaptureui_1/s.png", "s");
    auto store = testStore();
    store->eat({tmp, nsird});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 2);
    // The path recorded is the Desktop one, not the source, since a temporary folder may be gone
    // when the item goes back. The note on disk has to agree with the index.
    EXPECT_EQ(store->files()[0].path, home.desktop() + "/Ekran.png");
    EXPECT_TRUE(store->files()[0].storedPath->startsWith(store->bellyDir() + '/'));
    EXPECT_EQ(read(QFileInfo(*store->files()[0].storedPath).path() + "/.eski-yer"), (home.desktop() + "/Ekran.png").toUtf8());
    EXPECT_EQ(store->files()[1].path, home.desktop() + "/s.png");
    EXPECT_FALSE(Store::isTemporary(home.desktop() + "/a.png"));
    EXPECT_TRUE(Store::isTemporary("/var/folders/zs/ab/T/TemporaryItems/NSIRD_screencaptureui_x/Screenshot.png"));
}

TEST_F(BellyTest, AHomeBelowTheTemporaryFolderIsNotTemporary)
{
    // The variable belongs to the whole process, so it is put back at the end. The checks in
    // between are EXPECT, which goes on after a failure; an ASSERT would return early and leave
    // later tests with the changed value.
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(home.root()));
    EXPECT_FALSE(Store::isTemporary(home.desktop() + "/a.png"));
    EXPECT_FALSE(Store::isTemporary(home.home() + "/Downloads/film.mov"));
    // Only the home is exempt: a path beside it, below the same temporary folder, still counts as
    // temporary.
    EXPECT_TRUE(Store::isTemporary(home.root() + "/preview/Ekran.png"));
    qputenv("TMPDIR", saved);
}

TEST_F(BellyTest, AnItemThatCannotMoveIsHiddenInPlaceAndJournalled)
{
    // The store is made first and loses its cloud belly afterwards, so the failure comes while
    // eating and not at the start.
    auto store = testStore();
    // The cloud belly is a file now: no slot can be made in it.
    QDir(store->cloudBellyDir()).removeRecursively();
    home.write("Documents/Zumbakın Karnı", "not a folder");
    const QString a = home.write("Desktop/a.txt", "a");
    const QString dot = home.write("Desktop/.env", "e");
    const QString folder = home.desktop() + "/Klasor";
    QDir().mkpath(folder);
    // Of the three, only the plain file can be hidden in place. The dot-named file and the folder
    // are not taken in at all, hence 1 / 3 in the log.
    store->eat({a, dot, folder});
    store->settle(0);

    ASSERT_EQ(store->files().size(), 1);
    const EatenFile f = store->files().first();
    EXPECT_EQ(f.path, a);
    // An entry without a stored path stands for an item that never left its place. Code that uses
    // storedPath has to test it first.
    EXPECT_FALSE(f.storedPath);
    EXPECT_EQ(read(a), "a");
    // Hiding works by listing the name in a `.hidden` file in the item's own folder; the item
    // itself is not changed.
    EXPECT_EQ(read(home.desktop() + "/.hidden"), "a.txt\n");
    // The journal records the hiding with the same path as source and target, as nothing was
    // moved.
    ASSERT_EQ(store->moves().size(), 1);
    EXPECT_EQ(store->moves().first().kind, "gizle");
    EXPECT_EQ(store->moves().first().from, a);
    EXPECT_EQ(store->moves().first().to, a);
    EXPECT_TRUE(logged("yenen: 1 / 3"));
    EXPECT_TRUE(exists(dot) && exists(folder));

    // Spitting it makes it visible again; the emptied ".hidden" goes.
    store->spit(store->files());
    store->settle(0);
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_FALSE(exists(home.desktop() + "/.hidden"));
}

TEST_F(BellyTest, HiddenFlagTouchesOnlyItsOwnLine)
{
    const QString a = home.write("Desktop/a.txt", "a");
    home.write("Desktop/.hidden", "user-line\n");
    // The second call must succeed without adding a second line, so hiding an item again does no
    // harm.
    EXPECT_TRUE(Store::setHidden(a));
    EXPECT_TRUE(Store::setHidden(a));
    EXPECT_EQ(read(home.desktop() + "/.hidden"), "user-line\na.txt\n");
    EXPECT_TRUE(Store::isHidden(a));
    EXPECT_TRUE(Store::clearHidden(a));
    // The user's own line keeps the file alive; the file is removed only when nothing else is in
    // it, as the test above shows.
    EXPECT_EQ(read(home.desktop() + "/.hidden"), "user-line\n");
    // `.hidden` has one name per line, so a name with a line feed cannot be written as a single
    // entry and is refused.
    EXPECT_FALSE(Store::setHidden(home.desktop() + "/line\nfeed"));
}

TEST_F(BellyTest, OrphanSlotsAreAdoptedPreferringTheMovingNote)
{
    const QString belly = app() + "/Karin";
    // Writes the given files, names mapped to contents, into a slot of the app's belly and returns
    // the slot's path.
    const auto slot = [&](const QString& uuid, const QMap<QString, QByteArray>& entries) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            home.write("app/Karin/" + uuid + '/' + it.key(), it.value());
        return belly + '/' + uuid;
    };
    // The folder has to exist, so that the moving note of the first slot points to a real place.
    QDir().mkpath(home.desktop() + "/Proje");
    // The notes disagree and `.tasiniyor` wins, but it supplies just the folder. The name comes
    // from the file in the slot, so Proje/a.txt becomes Proje/a-renamed.txt.
    slot("11111111-1111-1111-1111-111111111111",
         {{".eski-yer", (home.home() + "/Elsewhere/a.txt").toUtf8()},
          {".tasiniyor", (home.desktop() + "/Proje/a.txt").toUtf8()},
          {"a-renamed.txt", "A"}});
    // With no note, the item is assigned to the Desktop under its own name, where a file of that
    // name already lies.
    slot("22222222-2222-2222-2222-222222222222", {{"b.txt", "B"}});
    // Notes without an item: nothing is adopted, the moving note is cleared away and the old-place
    // note stays.
    const QString notesOnly =
        slot("33333333-3333-3333-3333-333333333333",
             {{".eski-yer", (home.desktop() + "/c.txt").toUtf8()}, {".tasiniyor", (home.desktop() + "/c.txt").toUtf8()}});
    // A relative path is no valid note, so the item falls back to the Desktop.
    slot("44444444-4444-4444-4444-444444444444", {{".eski-yer", "../../etc/d.txt"}, {"d.txt", "D"}});
    // Holds a note and an item like the others, but its folder name is no UUID, so it is passed
    // over.
    slot("not-a-uuid", {{".eski-yer", "/x/e.txt"}, {"e.txt", "E"}});
    const QString existing = home.write("Desktop/b.txt", "user's b");

    auto store = testStore();
    QMap<QString, QString> byStored;
    for (const EatenFile& f : store->files())
        byStored.insert(QFileInfo(*f.storedPath).fileName(), f.path);
    // Three of the five slots yield an entry; the one with notes only and the one without a UUID
    // are missing.
    EXPECT_EQ(byStored, (QMap<QString, QString>{{"a-renamed.txt", home.desktop() + "/Proje/a-renamed.txt"},
                                                {"b.txt", existing},
                                                {"d.txt", home.desktop() + "/d.txt"}}));
    EXPECT_FALSE(exists(notesOnly + "/.tasiniyor"));
    EXPECT_TRUE(exists(notesOnly + "/.eski-yer"));
    EXPECT_FALSE(exists(belly + "/11111111-1111-1111-1111-111111111111/.tasiniyor"));
    EXPECT_TRUE(logged("uyari: b.txt hem karinda hem eski yerinde var; karindaki kopya eksik olabilir"));
    EXPECT_TRUE(logged("gecersiz not, masaustune donecek: 44444444-4444-4444-4444-444444444444 ../../etc/d.txt"));
    EXPECT_TRUE(logged("sahipsiz bulunan ve karna geri alinan: 3"));

    // The next start knows them: nothing adopted twice, and a lost note comes back.
    QFile::remove(belly + "/22222222-2222-2222-2222-222222222222/.eski-yer");
    // The first store is destroyed before the second one starts, so that two never work on the
    // same belly, and the second has to rely on what was saved.
    store.reset();
    auto again = testStore();
    EXPECT_EQ(again->files().size(), 3);
    EXPECT_EQ(read(belly + "/22222222-2222-2222-2222-222222222222/.eski-yer"), existing.toUtf8());
}

TEST_F(BellyTest, RenameKeepsTheExtensionAndRefusesDotNames)
{
    const QString a = home.write("Desktop/rapor.pdf", "r");
    home.write("Desktop/other.pdf", "o");
    auto store = testStore();
    store->eat({a, home.desktop() + "/other.pdf"});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 2);

    // A name equal to the present one, a name starting with a dot and a blank one are refused with
    // nullopt and change nothing.
    EXPECT_EQ(store->rename(store->files()[0], "rapor.pdf"), std::nullopt);
    EXPECT_EQ(store->rename(store->files()[0], ".gizli"), std::nullopt);
    EXPECT_EQ(store->rename(store->files()[0], "  \t "), std::nullopt);
    // The slash and the colon become spaces, and the old extension is added: "a/b:c" turns into "a
    // b c.pdf".
    EXPECT_EQ(store->rename(store->files()[0], "a/b:c"), QString("a b c.pdf"));
    // A typed extension that differs only in case is not doubled; the item's own spelling replaces
    // it. The entry is read anew from files() for each call, because the previous rename changed
    // it.
    EXPECT_EQ(store->rename(store->files()[0], "Özet.PDF"), QString("Özet.pdf"));
    const EatenFile renamed = store->files()[0];
    // A rename touches three places that must agree: the recorded path, the stored file and the
    // note in the slot.
    EXPECT_EQ(renamed.path, home.desktop() + "/Özet.pdf");
    EXPECT_TRUE(renamed.storedPath->endsWith("/Özet.pdf"));
    EXPECT_EQ(read(QFileInfo(*renamed.storedPath).path() + "/.eski-yer"), renamed.path.toUtf8());
    EXPECT_EQ(read(*renamed.storedPath), "r");
}

TEST_F(BellyTest, ASlotWithAStrayFileIsNotRemoved)
{
    auto store = testStore();
    const QString slot = store->bellyDir() + "/55555555-5555-5555-5555-555555555555";
    home.write("app/Karin/55555555-5555-5555-5555-555555555555/.eski-yer", "/x");
    home.write("app/Karin/55555555-5555-5555-5555-555555555555/.DS_Store", "");
    home.write("app/Karin/55555555-5555-5555-5555-555555555555/stray", "s");
    // The slot holds three entries here, and the log line lists them all, sorted, notes included.
    store->removeSlotIfEmpty(slot);
    EXPECT_TRUE(exists(slot + "/stray"));
    EXPECT_TRUE(logged(R"(yuva bos degil, dokunulmadi: 55555555-5555-5555-5555-555555555555 [".DS_Store", ".eski-yer", "stray"])"));
    // A .DS_Store may be what was eaten: it keeps the slot too.
    QFile::remove(slot + "/stray");
    store->removeSlotIfEmpty(slot);
    EXPECT_TRUE(exists(slot + "/.DS_Store"));
    QFile::remove(slot + "/.DS_Store");
    // Now just the note is left, and a note alone does not keep a slot: it goes together with the
    // folder.
    store->removeSlotIfEmpty(slot);
    EXPECT_FALSE(exists(slot));
    // Never a folder outside the bellies.
    QDir().mkpath(home.desktop() + "/empty");
    store->removeSlotIfEmpty(home.desktop() + "/empty");
    EXPECT_TRUE(exists(home.desktop() + "/empty"));
}

TEST_F(BellyTest, EatingTheDesktopLeavesHiddenAndPrivateItems)
{
    home.write("Desktop/a.txt", "a");
    home.write("Desktop/.gizli", "g");
    home.write("Desktop/kimlik.pdf", "private");
    auto store = testStore();
    // The callback returns true for a path that must stay. Dot-named files are left out without
    // being named by it.
    store->eatDesktop([](const QString& path) { return path.endsWith("/kimlik.pdf"); });
    store->settle(0);
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_EQ(store->files().first().name(), "a.txt");
    EXPECT_TRUE(exists(home.desktop() + "/.gizli") && exists(home.desktop() + "/kimlik.pdf"));
}

// A slot nobody indexed may have been planted in the synced Documents belly:
// its note is followed only to a plain place inside the home, outside hidden
// folders, reached without a link. Everything else lands on the Desktop.
TEST_F(BellyTest, PlantedSlotsGoToTheDesktopUnlessTheirNoteIsSafe)
{
    // The folders the notes point to really exist, so a refusal cannot be due to a missing folder;
    // the link leads from Documents into the hidden one.
    QDir().mkpath(home.home() + "/.config/autostart");
    QDir().mkpath(home.root() + "/outside");
    QDir().mkpath(home.documents() + "/Okul");
    QDir().mkpath(home.documents() + "/satır\nsonu");
    ASSERT_TRUE(QFile::link(home.home() + "/.config/autostart", home.documents() + "/kisayol"));
    struct Case {
        const char* uuid;
        QString note;
        const char* item;
        QString expected; // where it goes back
    };
    // The first four notes fail for different reasons: a hidden folder, a place outside the home,
    // a path through a link, and a dot-named file directly in the home. A dot name alone is no
    // reason, since Okul/.env is followed.
    const QList<Case> cases = {
        {"A1111111-1111-1111-1111-111111111111", home.home() + "/.config/autostart/evil.desktop", "evil.desktop",
         home.desktop() + "/evil.desktop"},
        {"A2222222-2222-2222-2222-222222222222", home.root() + "/outside/x.sh", "x.sh", home.desktop() + "/x.sh"},
        {"A3333333-3333-3333-3333-333333333333", home.documents() + "/kisayol/link.desktop", "link.desktop",
         home.desktop() + "/link.desktop"},
        {"A4444444-4444-4444-4444-444444444444", home.home() + "/.profile", ".profile", home.desktop() + "/.profile"},
        // Safe notes are followed, a line feed in a folder name included,
        // and dot-named items and an item named .DS_Store come back too.
        {"A5555555-5555-5555-5555-555555555555", home.documents() + "/Okul/tez.docx", "tez.docx",
         home.documents() + "/Okul/tez.docx"},
        {"A6666666-6666-6666-6666-666666666666", home.documents() + "/satır\nsonu/not.txt\n", "not.txt",
         home.documents() + "/satır\nsonu/not.txt"},
        {"A7777777-7777-7777-7777-777777777777", home.documents() + "/Okul/.env", ".env", home.documents() + "/Okul/.env"},
        {"A8888888-8888-8888-8888-888888888888", home.documents() + "/Okul/.DS_Store", ".DS_Store",
         home.documents() + "/Okul/.DS_Store"},
    };
    for (const Case& c : cases) {
        const QString slot = QString("Documents/Zumbakın Karnı/") + c.uuid;
        home.write(slot + "/.eski-yer", c.note.toUtf8());
        // The item's name serves as its contents, which lets the final check tell the items apart.
        home.write(slot + '/' + c.item, c.item);
    }

    {
        // The inner block ends the first store, so the next one works from the saved index and not
        // from memory.
        auto store = testStore();
        EXPECT_EQ(store->files().size(), cases.size());
        EXPECT_TRUE(logged("gecersiz not, masaustune donecek: A1111111-1111-1111-1111-111111111111 " + home.home()
                           + "/.config/autostart/evil.desktop"));
        // Saved as adopted, so the next start checks again.
        for (const EatenFile& f : store->files())
            EXPECT_TRUE(f.adopted);
    }
    auto store = testStore();
    // A folder swapped for a link after adoption is caught when it goes back.
    QDir(home.documents() + "/Okul").rename(home.documents() + "/Okul", home.documents() + "/Okul-eski");
    QDir().mkpath(home.documents() + "/Okul-eski"); // stays a real folder
    // Okul now leads into the hidden folder although it was a plain folder at adoption; the path
    // has to be checked again at the moment of return.
    ASSERT_TRUE(QFile::link(home.home() + "/.config/autostart", home.documents() + "/Okul"));
    RestoreReport report;
    store->restoreEverything([&](RestoreReport r) { report = r; });
    store->settle(0);
    EXPECT_TRUE(report.ok()) << report.problems.join('\n').toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Three cases go back through Okul: tez.docx, .env and .DS_Store. They are now expected on
        // the Desktop, and the others where adoption placed them.
        const bool throughLink = c.expected.startsWith(home.documents() + "/Okul/");
        const QString place = throughLink ? home.desktop() + '/' + c.item : c.expected;
        EXPECT_EQ(read(place), c.item);
    }
    // Nothing may have arrived by way of a link or outside the home; hidden files are listed as
    // well, so a dot name cannot slip by.
    EXPECT_EQ(QDir(home.home() + "/.config/autostart").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(home.root() + "/outside").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(exists(home.home() + "/.profile"));
}

// A copy across file systems cut short leaves a partial-copy name in its
// slot. Beside a whole original it is dropped; without one it stays and
// counts as left in the belly.
TEST_F(BellyTest, AHalfCopyIsNeverAdoptedAsAnItem)
{
    // The original holds "whole" and its half copy "wh", so a mix-up of the two would show in the
    // contents.
    const QString original = home.write("Documents/video.bin", "whole");
    home.write("Documents/Zumbakın Karnı/B1111111-1111-1111-1111-111111111111/.eski-yer", original.toUtf8());
    home.write("Documents/Zumbakın Karnı/B1111111-1111-1111-1111-111111111111/.tasiniyor", original.toUtf8());
    home.write("Documents/Zumbakın Karnı/B1111111-1111-1111-1111-111111111111/.nomlet-yarim-0a1b2c3d", "wh");
    // This path is never created: the fragment in the second slot has no original to fall back on.
    const QString gone = home.documents() + "/gone.bin";
    home.write("Documents/Zumbakın Karnı/B2222222-2222-2222-2222-222222222222/.eski-yer", gone.toUtf8());
    home.write("Documents/Zumbakın Karnı/B2222222-2222-2222-2222-222222222222/.nomlet-yarim-99999999", "go");

    auto store = testStore();
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_EQ(read(original), "whole");
    // The first fragment can go because its original is at hand. The second may be all that is
    // left of gone.bin, so it is kept.
    EXPECT_FALSE(exists(cloud() + "/B1111111-1111-1111-1111-111111111111/.nomlet-yarim-0a1b2c3d"));
    EXPECT_TRUE(exists(cloud() + "/B2222222-2222-2222-2222-222222222222/.nomlet-yarim-99999999"));
    EXPECT_TRUE(logged("yarim kopya kaldirildi, asli yerinde: " + original));
    RestoreReport report;
    store->restoreEverything([&](RestoreReport r) { report = r; });
    store->settle(0);
    // The kept fragment makes the restore report a failure, which tells the caller that something
    // still lies in the belly.
    EXPECT_EQ(report.leftInBelly, 1);
    EXPECT_FALSE(report.ok());
    // The fragment must not turn up in Documents under the name gone.bin, where it would pass for
    // the whole file.
    EXPECT_EQ(QDir(home.documents()).entryList(QDir::Files), QStringList{"video.bin"});
}

// Items the belly's own bookkeeping could mistake for its own: a file named
// .DS_Store, dot-named files, and the notes' names themselves.
TEST_F(BellyTest, OddNamesAreEatenAndComeBackOrAreRefused)
{
    const QString ds = home.write("Desktop/mac/.DS_Store", "finder");
    const QString env = home.write("Desktop/mac/.env", "env");
    // This name is the one the slot's own note uses, so item and note could not lie side by side;
    // the item is refused and stays where it is.
    const QString note = home.write("Desktop/mac/.eski-yer", "mine");
    auto store = testStore();
    QStringList stuckNames;
    // Connected before eat(), or the signal could be missed. The flag separates items stuck while
    // eating from those stuck on the way back.
    QObject::connect(store.get(), &Store::stuck, [&](const QStringList& names, const QString&, bool eating) {
        if (eating)
            stuckNames += names;
    });
    store->eat({ds, env, note});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 2);
    EXPECT_EQ(stuckNames, QStringList{".eski-yer"});
    EXPECT_EQ(read(note), "mine");
    QStringList slotNames = QDir(cloud()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Two slots for two items: the refused one leaves no empty slot behind.
    EXPECT_EQ(slotNames.size(), 2);

    store->spitAll();
    store->settle(0);
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_EQ(read(ds), "finder");
    EXPECT_EQ(read(env), "env");
    // Giving an item back also removes its slot, even when the item is named .DS_Store, a name
    // that would otherwise keep the slot.
    EXPECT_EQ(QDir(cloud()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// A FIFO at the log's name holds nothing up: eating goes on, and the log is
// only ever opened as a regular file.
TEST_F(BellyTest, AFifoAtTheLogStopsNoEating)
{
    // The folder must exist before the FIFO can be made in it, and the FIFO before the store opens
    // its log.
    QDir().mkpath(app());
    // Opening a FIFO for writing blocks until a reader comes, so a plain open of the log would
    // hang the thread that does it.
    FifoGuard fifo(app() + "/olaylar.log");
    ASSERT_TRUE(fifo.made());
    const QString a = home.write("Desktop/a.txt", "a");
    {
        // The block destroys the store before the checks below, which then see the final state of
        // the FIFO.
        auto store = testStore();
        store->eat({a});
        store->settle(0);
        EXPECT_EQ(store->files().size(), 1);
    }
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(fifo.freed()) << "a belly thread waited for a reader of the log";
    EXPECT_FALSE(QFileInfo(app() + "/olaylar.log").isFile()); // still the FIFO, untouched
}

// The log is appended to for as long as the program lives: it keeps to a
// bound, the newest lines in "olaylar.log".
TEST_F(BellyTest, TheLogKeepsToItsBound)
{
    QDir().mkpath(app());
    writeFileOfSize(app() + "/olaylar.log", 5 << 20); // a log of an older version, never cut
    auto store = testStore();
    const QString line = QString(200, 'x');
    for (int i = 0; i < 20000; ++i) // 4 MB of lines
        store->log(line + QString::number(i));
    // Both files together may take 2 MiB plus 4096 bytes, 2101248 in total. A missing ".1" file
    // counts as 0, so the check holds whether or not the log was split.
    const qint64 current = QFileInfo(app() + "/olaylar.log").size();
    const qint64 previous = QFileInfo(app() + "/olaylar.log.1").size();
    EXPECT_LE(current + previous, (2 << 20) + 4096);
    // The last line logged must still be there: cutting drops old lines, not new ones.
    EXPECT_TRUE(logged(line + "19999"));
}

// A file on another file system that is still being written while it is
// eaten stays where it is, whole: the late writes would go with an unlinked
// original.
TEST_F(BellyTest, AFileStillBeingWrittenIsLeftWhereItIs)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/nomlet-test-XXXXXX"));
    // The test needs an item on another device than the home, because only a copy leaves time for
    // writes between reading and removing; on one file system a rename keeps the file the writer
    // has open.
    struct stat a, b;
    if (!shm.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(home.root()).constData(), &b) != 0
        || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no other file system to eat from";
    const QString item = shm.path() + "/kayit.log";
    writeFileOfSize(item, 8 << 20);
    std::atomic<bool> stop{false};
    // Starts at the file's size of 8 MiB and grows by 512 with each complete write, so it always
    // states how long the file should be.
    std::atomic<qint64> written{8 << 20};
    std::thread writer([&] {
        // O_APPEND puts each chunk at the end, so the size is the sum of what was written.
        const int fd = ::open(QFile::encodeName(item).constData(), O_WRONLY | O_APPEND);
        const QByteArray chunk(512, 'w');
        while (!stop) {
            if (::write(fd, chunk.constData(), size_t(chunk.size())) == chunk.size())
                written += chunk.size();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(fd);
    });
    auto store = testStore();
    store->eat({item});
    store->settle(0);
    // The writer goes on for a while after the eating has ended. Had the original been removed,
    // these bytes would go into a file without a name and the sizes would differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    // The thread is joined before the first check, so `written` and the file's size are final when
    // they are compared.
    writer.join();

    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_EQ(QFileInfo(item).size(), written.load()); // every byte, at the old place
    EXPECT_TRUE(logged("hala yaziliyor, yerinde birakildi: " + item));
    // The attempt must be undone fully: neither a half copy nor an empty slot remains.
    EXPECT_EQ(QDir(store->bellyDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A download on another file system that a writer holds open but has paused
// for longer than the copy takes: size and time are as they were, yet more
// is to come. It stays where it is, and what the writer adds later is there.
TEST_F(BellyTest, AFileHeldOpenByAPausedWriterIsLeftWhereItIs)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/nomlet-test-XXXXXX"));
    struct stat a, b;
    if (!shm.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(home.root()).constData(), &b) != 0
        || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no other file system to eat from";
    const QString item = shm.path() + "/indirme.bin";
    // The file begins with 4456448 bytes, and the 786432 that come late make up the 5 MiB.
    const qint64 whole = 5 << 20, late = 786'432;
    writeFileOfSize(item, whole - late);
    // Held open but idle during the eating: comparing size and time before and after the copy
    // finds no change, so the open writer itself has to be noticed.
    const int fd = ::open(QFile::encodeName(item).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    auto store = testStore();
    store->eat({item});
    store->settle(0);
    const QByteArray rest(late, 'w');
    // Written after the store is done. The bytes are found at the old path only if that path still
    // names the file the writer holds open.
    EXPECT_EQ(::write(fd, rest.constData(), size_t(rest.size())), late);
    ::close(fd);

    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_EQ(QFileInfo(item).size(), whole);
    EXPECT_TRUE(logged("hala yaziliyor, yerinde birakildi: " + item));
    EXPECT_EQ(QDir(store->bellyDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
