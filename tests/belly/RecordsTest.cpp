/*
 * Checks how the belly's records are written, read back and repaired: the JSON text, the
 * seconds-based dates, path containment, and the state files a Store loads at start. Plain tests
 * call the helpers directly, while those on BellyTest build a Store over the fixture's home and
 * look at the files it leaves there. A restart is played by letting one Store go away and building
 * another over the same folder. Work begun by eat or restoreEverything is followed by settle(0)
 * before its results are read, an order that new checks must keep.
 */
#include "BellyFixture.h"

#include "belly/BellyJson.h"
#include "belly/BellyTime.h"
#include "platform/FileOps.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <sys/stat.h>

TEST(BellyRecords, FieldsInTableOrderWithAbsentOptionalsLeftOut)
{
    // An absent optional must drop its key altogether, not write null. The fractions 1.5 and 2.25
    // are exact in binary, so both the text comparison and the round trip below can ask for
    // equality.
    EatenFile hidden{"/h/Desktop/a.txt", 1.5, std::nullopt, std::nullopt, std::nullopt};
    EatenFile placed{"/h/Desktop/b.txt", 2.25, QString("/h/Karin/S/b.txt"), 10, -20};
    EXPECT_EQ(BellyJson::array(QList<EatenFile>{hidden, placed}),
              QByteArray(R"([{"path":"/h/Desktop/a.txt","eatenAt":1.5},)"
                         R"({"path":"/h/Desktop/b.txt","eatenAt":2.25,"storedPath":"/h/Karin/S/b.txt","deskX":10,"deskY":-20}])"));
    // Without a storedPath the id still carries its '|' separator with nothing after it, the same
    // shape as the "a|" in the bite below.
    EXPECT_TRUE(hidden.id().endsWith('|'));

    // The quotes inside the path have to come out escaped, and a whole-number date is written as
    // 3, not 3.0.
    Move m{3, "klasor", "/h/a \"q\".pdf", "/h/F/a.pdf", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(BellyJson::encode(m),
              QByteArray(R"({"date":3,"kind":"klasor","from":"/h/a \"q\".pdf","to":"/h/F/a.pdf"})"));
    Bite b{"ID", 4, "ye", {"a"}, {"a|"}};
    EXPECT_EQ(BellyJson::encode(b), QByteArray(R"({"id":"ID","date":4,"kind":"ye","names":["a"],"ids":["a|"]})"));

    // Round trip, keys read in any order, unknown keys ignored.
    const auto back = BellyJson::decodeAll<EatenFile>(
        R"([{"eatenAt":2.25,"deskY":-20,"x":1,"path":"/h/Desktop/b.txt","deskX":10,"storedPath":"/h/Karin/S/b.txt"}])");
    ASSERT_TRUE(back);
    // Compares the whole record, so a key matched by its position instead of its name would show
    // up here, as would trouble with the unknown "x".
    EXPECT_EQ(back->value(0), placed);
    // A bite without one of its five keys does not decode, and then neither does its file.
    EXPECT_FALSE(BellyJson::decodeAll<Bite>(R"([{"id":"I","date":1,"kind":"ye","names":[]}])"));
}

TEST(BellyRecords, WritesTheSameTextAsQJsonDocument)
{
    // Gathers what JSON writers tend to treat differently: the quote, backslash and slash, control
    // characters with and without a short escape, DEL, letters beyond ASCII, an emoji that takes
    // two UTF-16 units, and the line separator U+2028.
    const QString hard = QString::fromUtf8("q\"b\\s/\t\n\r\b\f\x01\x1f\x7f ödev 📄 ") + QChar(0x2028);
    // The numbers cover a large value with a fraction, a negative integer, one big enough for
    // exponent form, and 0.1, which has no exact binary value and so tests how many digits are
    // printed.
    for (const QJsonValue& v : {QJsonValue(hard), QJsonValue(787000000.123), QJsonValue(-3), QJsonValue(1e21),
                                QJsonValue(0.1), QJsonValue(QJsonArray{hard, "x"})}) {
        const QByteArray ours = BellyJson::object({{"k", v}});
        const QByteArray qt = QJsonDocument(QJsonObject{{"k", v}}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(ours, qt);
    }
}

TEST(BellyRecords, DatesAreSecondsSince2001)
{
    // Zero is midnight UTC on 1 January 2001. One day later plus 500 ms gives 86400 + 0.5 =
    // 86400.5, and toDate has to return the same instant. Stating UTC keeps the machine's time
    // zone out of the result.
    EXPECT_EQ(BellyTime::fromDate(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)), 0.0);
    EXPECT_EQ(BellyTime::fromDate(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC)), 86400.5);
    EXPECT_EQ(BellyTime::toDate(86400.5), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
}

TEST(BellyRecords, PathContainmentComparesWholeComponents)
{
    // A folder counts as inside itself. "/h/Karin2" begins with the text "/h/Karin" but is another
    // component, so a bare prefix test would fail. The root is its own case: it already ends in a
    // slash, and "/anything" does not begin with "//".
    const struct {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"/h/Karin", "/h/Karin", true},     {"/h/Karin/x", "/h/Karin", true},
        {"/h/Karin2", "/h/Karin", false},   {"/h/Karin2/x", "/h/Karin", false},
        {"/h/Kar", "/h/Karin", false},      {"/anything", "/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Store::isInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST_F(BellyTest, EmptyJournalAndBellyFilesOnFirstStart)
{
    // Building the store is enough to create the folder and both journal files. The JSON one
    // starts as "[]", which parses as an empty list, and the TSV one has no bytes at all, not even
    // a heading.
    auto store = testStore();
    EXPECT_TRUE(QFileInfo(store->bellyDir()).isDir());
    EXPECT_EQ(read(store->movesURL()), QByteArray("[]"));
    EXPECT_EQ(read(store->movesTsvURL()), QByteArray());
    EXPECT_FALSE(exists(app() + "/durum.txt")); // test mode
    EXPECT_EQ(store->report(), "Karında 0 dosya var.\n");
    // Neither the group nor others may read the folder; a single one of these bits left set makes
    // the result nonzero.
    EXPECT_EQ(QFileInfo(app()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(BellyTest, CloudBellyNameFollowsWhatExistsThenTheLanguage)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    {
        Store s;
        EXPECT_EQ(s.cloudBellyDir(), home.documents() + "/Zoraduz Uravo");
    }
    // The English folder has to go, or its mere existence could decide the name in the next step
    // instead of the language.
    QDir(home.documents() + "/Zoraduz Uravo").removeRecursively();
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    {
        Store s;
        EXPECT_EQ(s.cloudBellyDir(), home.documents() + "/Zumbakın Karnı"); // Turkish default
    }
    // Now the English folder is the one that exists while the language is still Turkish: an
    // existing belly wins over the language, so a language change does not start a second one
    // beside it.
    QDir().mkpath(home.documents() + "/Zoraduz Uravo");
    QDir(home.documents() + "/Zumbakın Karnı").removeRecursively();
    {
        Store s;
        EXPECT_EQ(s.cloudBellyDir(), home.documents() + "/Zoraduz Uravo");
    }
    // With both folders present, existence no longer decides and the language does again.
    QDir().mkpath(home.documents() + "/Zumbakın Karnı");
    Store s;
    EXPECT_EQ(s.cloudBellyDir(), home.documents() + "/Zumbakın Karnı");
}

TEST_F(BellyTest, HistoryKeepsTheNewest80)
{
    auto store = testStore();
    // A bite of no files is not an entry, so the history file is not even created.
    store->record("ye", {});
    EXPECT_FALSE(exists(store->historyURL()));
    // Records f0 to f80, one more than the limit. The newest goes to the front, so f80 comes
    // first, f1 last, and f0 is the one dropped.
    for (int i = 0; i < 81; ++i)
        store->record("ye", {EatenFile{"/h/f" + QString::number(i), 1, QString("/s"), {}, {}}});
    ASSERT_EQ(store->history().size(), 80);
    EXPECT_EQ(store->history().first().names, QStringList{"f80"});
    EXPECT_EQ(store->history().last().names, QStringList{"f1"});
    // The first store must be gone before the next one opens the same folder; the 80 entries then
    // come from disk, not from memory.
    store.reset();
    auto again = testStore();
    EXPECT_EQ(again->history().size(), 80);
}

TEST_F(BellyTest, JournalTsvLeavesOutPathsTheScriptCannotSplit)
{
    auto store = testStore();
    const QString a = home.write("Desktop/a.txt", "a");
    // In the TSV a tab separates fields and a newline ends the line, so these two names would
    // break their rows apart. JSON escapes both characters, which is why the JSON journal still
    // holds 3 moves while the TSV has one line.
    const QString tabbed = home.write("Desktop/t\tb.txt", "t");
    const QString fed = home.write("Desktop/n\nl.txt", "n");
    (void)store->recordMove("tasi", a, a);
    (void)store->recordMove("tasi", tabbed, tabbed);
    (void)store->recordMove("tasi", fed, fed);
    store->waitUntilIdle();
    EXPECT_EQ(store->moves().size(), 3);
    EXPECT_EQ(QString::fromUtf8(read(store->movesTsvURL())), "tasi\t" + a + "\t" + a + "\n");
    EXPECT_EQ(BellyJson::decodeAll<Move>(read(store->movesURL()))->size(), 3);
    EXPECT_TRUE(logged("TASIMA KAYDI tasi: " + a + " -> " + a));
}

// A move's intent is on disk before the move. Killed in between (here the
// store goes without ending them), the next start keeps a move whose item
// reached its target and drops one whose item did not, with the empty folder
// made for it; putting everything back meanwhile leaves a move under way alone.
TEST_F(BellyTest, AnUnfinishedMoveIsSettledAtTheNextStart)
{
    const QString moved = home.write("Desktop/tasindi.txt", "t");
    const QString stayed = home.write("Desktop/kaldi.txt", "k");
    const QString folder = home.documents() + "/Yeni";
    const QString empty = home.documents() + "/Bos";
    {
        auto store = testStore();
        // The last argument names the folder made for the move. It lets the next start tidy that
        // folder away if the item never arrived.
        const Result<Move> first = store->beginMove("tasi", moved, folder + "/tasindi.txt", folder);
        const Result<Move> second = store->beginMove("tasi", stayed, empty + "/kaldi.txt", empty);
        ASSERT_TRUE(first.ok() && second.ok());
        EXPECT_TRUE(first.value().pending);
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(empty));
        // Just the first item is really moved. The second stands for a process killed after its
        // intent was written but before the move.
        ASSERT_TRUE(FileOps::moveNoReplace(moved, folder + "/tasindi.txt").ok());
        RestoreReport report;
        store->restoreEverything([&](RestoreReport r) { report = r; });
        store->settle(0);
        // Both intents are still pending, so restoring undoes nothing and leaves the two entries
        // in the journal.
        EXPECT_EQ(report.undone, 0);
        EXPECT_EQ(store->moves().size(), 2);
        // The rescue script's copy holds the intents too: it undoes what it finds moved.
        EXPECT_EQ(QString::fromUtf8(read(store->movesTsvURL())),
                  "tasi\t" + moved + "\t" + folder + "/tasindi.txt\ntasi\t" + stayed + "\t" + empty + "/kaldi.txt\n");
    }

    // This start settles the intents: the first item is found at its target, so its entry stays
    // and loses the pending mark; the second is not, so its entry and its empty folder go.
    auto store = testStore();
    ASSERT_EQ(store->moves().size(), 1);
    EXPECT_EQ(store->moves()[0].from, moved);
    EXPECT_FALSE(store->moves()[0].pending);
    EXPECT_FALSE(exists(empty));
    EXPECT_TRUE(logged("yarim kalan tasima kaydi tamamlandi tasi: " + moved + " -> " + folder + "/tasindi.txt"));
    EXPECT_TRUE(logged("yapilmamis tasima kaydi birakildi tasi: " + stayed + " -> " + empty + "/kaldi.txt"));
    store->waitUntilIdle();
    EXPECT_EQ(BellyJson::decodeAll<Move>(read(store->movesURL())), store->moves());

    // Once settled, the kept entry is an ordinary move that can be undone. Restoring returns the
    // file and also removes the folder made for it.
    RestoreReport report;
    store->restoreEverything([&](RestoreReport r) { report = r; });
    store->settle(0);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.undone, 1);
    EXPECT_EQ(read(moved), "t");
    EXPECT_EQ(read(stayed), "k");
    EXPECT_FALSE(exists(folder));
}

TEST_F(BellyTest, StartUpKeepsMovesWhoseTargetIsThereOrOnAMissingVolume)
{
    const QString present = home.write("Documents/F/here.pdf", "x");
    // Three fates: a target that exists, one missing from a folder that can be looked at, and one
    // on a volume that is not mounted. The third is kept because its absence proves nothing about
    // the file; the second is dropped.
    QList<Move> moves{
        {1, "tasi", home.desktop() + "/here.pdf", present, {}, {}, {}},
        {2, "tasi", home.desktop() + "/gone.pdf", home.documents() + "/F/gone.pdf", {}, {}, {}},
        {3, "tasi", home.desktop() + "/usb.pdf", "/media/not-mounted-volume/usb.pdf", {}, {}, {}},
    };
    // The journal is written by hand before a store exists, so its folder has to be made here, and
    // the file closed, before the start reads it.
    QDir().mkpath(app());
    QFile f(app() + "/hareketler.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BellyJson::array(moves));
    f.close();

    auto store = testStore();
    const QList<Move> kept = store->moves();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].to, present);
    EXPECT_EQ(kept[1].to, "/media/not-mounted-volume/usb.pdf");
}

TEST_F(BellyTest, UndecodableFilesAreSetAsideAndTheIndexHealsFromTheNotes)
{
    const QString a = home.write("Desktop/a.txt", "aaa");
    const QString b = home.write("Documents/Okul/b.txt", "bbb");
    {
        auto store = testStore();
        store->eat({a, b});
        store->settle(0);
        (void)store->recordMove("gizle", a, a);
        store->record("ye", store->files());
    }
    const QByteArray truncated = read(QStringLiteral(NOMLET_TEST_DATA_DIR "/karin-truncated.json"));
    ASSERT_FALSE(truncated.isEmpty());
    for (const char* name : {"karin.json", "gecmis.json", "hareketler.json"}) {
        QFile f(app() + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Comparing with a QByteArray compares the characters; two plain char pointers would
        // compare addresses. The index gets a cut-off copy, the other two get text that is not
        // JSON.
        f.write(name == QByteArray("karin.json") ? truncated : QByteArray("{not json"));
    }
    auto store = testStore();
    QStringList paths;
    for (const EatenFile& e : store->files())
        paths << e.path;
    // Sorted because the order in which slots are found again is not part of the promise.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{a, b}));
    // The damaged bytes are kept unchanged under the -bozuk name, so whatever can still be read in
    // them is not lost.
    EXPECT_EQ(read(app() + "/karin-bozuk.json"), truncated);
    EXPECT_EQ(read(app() + "/gecmis-bozuk.json"), QByteArray("{not json"));
    EXPECT_EQ(read(app() + "/hareketler-bozuk.json"), QByteArray("{not json"));
    // History and journal start again empty; the index is the one rebuilt, from the notes kept
    // beside the eaten items.
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_TRUE(store->moves().isEmpty());
    EXPECT_TRUE(logged("okunamayan dosya kenara alindi: karin.json -> karin-bozuk.json"));
    EXPECT_TRUE(logged("sahipsiz bulunan ve karna geri alinan: 2"));
    // The rebuilt index is on disk.
    EXPECT_EQ(BellyJson::decodeAll<EatenFile>(read(store->saveURL()))->size(), 2);
}

// A FIFO in place of a state file would hang the start on its first read.
TEST_F(BellyTest, AFifoInPlaceOfAStateFileIsSetAsideAndTheStartGoesOn)
{
    const QString a = home.write("Desktop/a.txt", "aaa");
    {
        auto store = testStore();
        store->eat({a});
        store->settle(0);
    }
    for (const char* name : {"karin.json", "gecmis.json", "hareketler.json"}) {
        QFile::remove(app() + '/' + name);
        // Opening a FIFO for reading normally blocks until a writer turns up, and here none does.
        ASSERT_EQ(::mkfifo(QFile::encodeName(app() + '/' + name).constData(), 0600), 0);
    }
    QElapsedTimer clock;
    clock.start();
    auto store = testStore();
    EXPECT_LT(clock.elapsed(), 30000); // a FIFO never holds the start
    ASSERT_EQ(store->files().size(), 1); // healed from its slot
    EXPECT_EQ(store->files().first().path, a);
    for (const char* name : {"karin", "gecmis", "hareketler"}) {
        struct stat st;
        // lstat looks at the entry without opening it, so the check itself cannot block. Finding a
        // FIFO under the new name shows that the entry was renamed, not read and copied.
        EXPECT_EQ(::lstat(QFile::encodeName(app() + '/' + name + "-bozuk.json").constData(), &st), 0) << name;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
    }
    EXPECT_TRUE(QFileInfo(store->saveURL()).isFile());
}

TEST_F(BellyTest, ReportAndSafetySummary)
{
    const QString a = home.write("Desktop/a.txt", "a");
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    auto store = testStore();
    store->eat({a});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 1);
    // The status word is padded to nine characters, "DURUYOR" plus two spaces or "YOK" plus six,
    // so the file names line up.
    EXPECT_EQ(store->report(), "Karında 1 dosya var.\nDURUYOR  a.txt  (eski yeri: " + home.desktop() + ")\n");
    // Removes the stored item behind the store's back. The record stays and still counts, but
    // report and summary look at the disk when called, so the file turns from present to missing.
    QFile::remove(*store->files().first().storedPath);
    EXPECT_EQ(store->report(), "Karında 1 dosya var.\nYOK      a.txt  (eski yeri: " + home.desktop() + ")\n");
    EXPECT_EQ(store->safetySummary(), "Karında 1 dosya var; 0 tanesi yerinde duruyor.\nBulunamayan: 1\n"
                                      "Geri alınabilir taşıma: 0\n"
                                      "Nomlet hiçbir dosyayı silmez. Kurtarma seti: Belgeler › Zumbakın Karnı");

    // Each of the two counts takes the form of its own number.
    store->eat({home.write("Desktop/b.txt", "b")});
    store->settle(0);
    // The store was built under Turkish and is not rebuilt, so the summary must read the language
    // at each call. Two files with one missing gives the plural "2 files" beside the singular "1
    // is".
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    EXPECT_TRUE(store->safetySummary().startsWith("2 files in the belly; 1 is safely there.\nMissing: 1\n"))
        << store->safetySummary().toStdString();
}

TEST_F(BellyTest, BellyFollowsTheItemsFolder)
{
    auto store = testStore();
    EXPECT_EQ(store->belly(home.desktop() + "/a.txt"), store->cloudBellyDir());
    EXPECT_EQ(store->belly(home.documents() + "/x/a.txt"), store->cloudBellyDir());
    // The desktop folder itself lies in the home, not inside the desktop, so it goes to the local
    // belly. "Desktop2" does too, since a shared beginning of the name is not containment.
    EXPECT_EQ(store->belly(home.desktop()), store->bellyDir());
    EXPECT_EQ(store->belly(home.home() + "/Desktop2/a.txt"), store->bellyDir());
    EXPECT_EQ(store->belly(home.downloads() + "/a.txt"), store->bellyDir());
}

TEST_F(BellyTest, AQuietRestartLeavesTheIndexAlone)
{
    const QString a = home.write("Desktop/a.txt", "a");
    // The moved file really is at its target, so the next start has no reason to drop the entry
    // and rewrite the journal.
    const QString moved = home.write("Documents/F/b.txt", "b");
    {
        auto store = testStore();
        store->eat({a});
        store->settle(0);
        (void)store->recordMove("klasor", home.desktop() + "/b.txt", moved);
    }
    const QByteArray index = read(app() + "/karin.json");
    const QByteArray journal = read(app() + "/hareketler.json");
    const QDateTime indexTime = QFileInfo(app() + "/karin.json").lastModified();
    // Leaves time for the clock to move on, so that a rewrite with the same bytes would still show
    // in the modification time.
    QThread::msleep(20);
    // The returned store is destroyed at the end of this statement, so a full start and shutdown
    // both have to leave the files alone.
    testStore();
    EXPECT_EQ(QFileInfo(app() + "/karin.json").lastModified(), indexTime);
    EXPECT_EQ(read(app() + "/karin.json"), index);
    EXPECT_EQ(read(app() + "/hareketler.json"), journal);
}
