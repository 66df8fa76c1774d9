/*
 * Checks the functions that filter, sort, group, describe and select eaten files. The records are
 * built by hand and passed straight in, without a store; a list usually goes through shown first,
 * and its result then feeds the day sections or the selection helpers. Texts follow the language
 * in the shared settings, which SetUp sets to English before each test, so a test may switch it
 * without switching back. Real files are written only where sizes matter.
 */
#include "belly/BellyTime.h"
#include "belly/Inventory.h"
#include "base/Lang.h"
#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>

using namespace Inventory;

namespace {

// The path is where the item came from, the stored path where it lies now. With the default time
// of 0 all items tie under the date orders and keep the order they were given in.
EatenFile item(const QString& path, double eatenAt = 0, std::optional<QString> stored = std::nullopt)
{
    EatenFile file;
    file.path = path;
    file.eatenAt = eatenAt;
    file.storedPath = stored;
    return file;
}

QStringList names(const QList<EatenFile>& files)
{
    QStringList out;
    for (const EatenFile& file : files)
        out << file.name();
    return out;
}

// QDateTime reads day and time as local time here, and the tests build their "now" the same way,
// so both sides of a comparison share one zone.
double at(const QDate& day, const QTime& time) { return BellyTime::fromDate(QDateTime(day, time)); }

class InventoryTest : public HomeTest {
protected:
    void SetUp() override { language("en"); }
    // Takes effect on the next text asked for: tests call it halfway through and expect the same
    // functions to answer in the new language.
    static void language(const QString& code) { raw(Defaults::standard()).set(QLatin1String(Lang::key), code); }

    // A real file of `bytes` bytes in the private home; the item sits there.
    EatenFile sized(const QString& name, int bytes, double eatenAt = 0)
    {
        // Only the stored path points at a real file; the origin under /elsewhere is never
        // created, so a right size proves that the stored path was read.
        const QString where = home.write("belly/" + name, QByteArray(bytes, 'x'));
        return item("/elsewhere/" + name, eatenAt, where);
    }
};

TEST_F(InventoryTest, KindFollowsTheLowerCasedExtension)
{
    // Covers the edges of an extension: upper case is folded, a leading dot as in ".profile" does
    // not start one, and a trailing dot leaves it empty. A .MOV counts as an image, while .mkv
    // falls to other.
    const QList<QPair<QString, Kind>> cases = {
        {"/d/clip.MOV", Kind::image},    {"/d/photo.heic", Kind::image}, {"/d/x.svg", Kind::image},
        {"/d/report.KEY", Kind::doc},    {"/d/sheet.csv", Kind::doc},    {"/d/deck.pptx", Kind::doc},
        {"/d/Notes", Kind::other},       {"/d/archive.zip", Kind::other}, {"/d/.profile", Kind::other},
        {"/d/Tool.app", Kind::app},      {"/d/trailing.", Kind::other},  {"/d/movie.mkv", Kind::other},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(kindOf(item(path)), kind) << path.toStdString();
}

TEST_F(InventoryTest, LabelsAndRawValues)
{
    // Raw values stay Turkish although the language is English here; only labels follow the
    // language.
    EXPECT_EQ(rawValue(Kind::other), "Diğer");
    EXPECT_EQ(rawValue(Order::name), "Ada göre");
    EXPECT_EQ(label(Kind::doc), "Docs");
    EXPECT_EQ(label(Order::size), "By size");
    language("tr");
    EXPECT_EQ(label(Kind::image), "Görsel");
    EXPECT_EQ(label(Order::newest), "En yeni");
}

TEST_F(InventoryTest, KindsOfferedAreAllThenThoseTheBellyHolds)
{
    EXPECT_EQ(kinds({item("/a.png"), item("/b.pdf")}), (QList<Kind>{Kind::all, Kind::image, Kind::doc}));
    EXPECT_EQ(kinds({item("/a.png"), item("/b.PNG")}), (QList<Kind>{Kind::all, Kind::image})); // too few for a chip row
    // The kinds come in a fixed order, not in that of the files: zip, app, png in gives image,
    // app, other out.
    EXPECT_EQ(kinds({item("/x.zip"), item("/T.app"), item("/a.png")}),
              (QList<Kind>{Kind::all, Kind::image, Kind::app, Kind::other}));
    EXPECT_EQ(kinds({}), (QList<Kind>{Kind::all}));
}

TEST_F(InventoryTest, SearchIsCaseInsensitiveButAccentSensitiveAndUntrimmed)
{
    const QList<EatenFile> files = {item("/d/YILLIK RAPOR.docx"), item("/d/Rapor-2024.pdf"), item("/d/Rapör.txt"),
                                    item("/d/notes.md")};
    // Turkish has its own rule for lower-casing I, so both languages are tried: "RAPOR" must match
    // "rapor" under either, and "Rapör" under neither.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("tr")}) {
        language(code);
        EXPECT_EQ(names(shown(files, Kind::all, "rapor", Order::oldest)),
                  (QStringList{"YILLIK RAPOR.docx", "Rapor-2024.pdf"}))
            << code.toStdString();
    }
    // A lone space is a real search text, so it finds just the one name that contains a space.
    EXPECT_EQ(names(shown(files, Kind::all, " ", Order::oldest)), QStringList{"YILLIK RAPOR.docx"});
    EXPECT_EQ(names(shown(files, Kind::all, " rapor ", Order::oldest)), QStringList{});
    EXPECT_EQ(names(shown(files, Kind::doc, "", Order::oldest)),
              (QStringList{"YILLIK RAPOR.docx", "Rapor-2024.pdf", "Rapör.txt", "notes.md"}));
    EXPECT_EQ(names(shown(files, Kind::image, "", Order::oldest)), QStringList{});
}

TEST_F(InventoryTest, TurkishSearchLowerCasesDotlessI)
{
    // In Turkish, "I" lower-cases to "ı": "ılık" finds "ILIK.txt", and "ilik" does not.
    language("tr");
    const QList<EatenFile> files = {item("/d/ILIK.txt"), item("/d/İlik.txt")};
    EXPECT_EQ(names(shown(files, Kind::all, "ılık", Order::oldest)), QStringList{"ILIK.txt"});
    // The dotted capital İ lower-cases to a plain "i", the counterpart of the dotless pair above.
    EXPECT_EQ(names(shown(files, Kind::all, "ilik", Order::oldest)), QStringList{"İlik.txt"});
}

TEST_F(InventoryTest, NameOrderIsNaturalAndCaseInsensitive)
{
    const QList<EatenFile> files = {item("/d/file10.png"), item("/d/b.txt"), item("/d/file2.png"),
                                    item("/d/A.txt")};
    // Digits compare as whole numbers, so 2 comes before 10; character by character, "file10"
    // would come first because "1" sorts before "2".
    EXPECT_EQ(names(shown(files, Kind::all, "", Order::name)),
              (QStringList{"A.txt", "b.txt", "file2.png", "file10.png"}));
}

TEST_F(InventoryTest, SizeOrderIsLargestFirstAndStableOnTies)
{
    // The two 500-byte files must keep the order given here, and the item without a file counts as
    // 0 bytes, which puts it last.
    const QList<EatenFile> files = {sized("small", 10), sized("tieA", 500), sized("big", 9000), sized("tieB", 500),
                                    item("/gone/missing")};
    EXPECT_EQ(names(shown(files, Kind::all, "", Order::size)),
              (QStringList{"big", "tieA", "tieB", "small", "missing"}));
    // Days mean nothing in an order by size, so the whole list comes back as one section without a
    // title.
    const QList<DaySection> cut = sections(shown(files, Kind::all, "", Order::size), Order::size);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut[0].title.isEmpty());
    EXPECT_EQ(cut[0].files.size(), 5);
}

TEST_F(InventoryTest, OneDropKeepsItsOrderUnderBothDateOrders)
{
    const QList<EatenFile> files = {item("/d/old", 100), item("/d/first", 500), item("/d/second", 500),
                                    item("/d/third", 500), item("/d/newer", 900)};
    // Newest first is not the reverse of oldest first: reversing would turn the three items eaten
    // at 500 into third, second, first.
    EXPECT_EQ(names(shown(files, Kind::all, "", Order::newest)),
              (QStringList{"newer", "first", "second", "third", "old"}));
    EXPECT_EQ(names(shown(files, Kind::all, "", Order::oldest)),
              (QStringList{"old", "first", "second", "third", "newer"}));
}

TEST_F(InventoryTest, DaySectionsAreTodayYesterdayThenTheDate)
{
    const QDate today(2026, 3, 11);
    // Passed in rather than read from the clock, so "Today" and "Yesterday" stay the same whenever
    // the test runs.
    const QDateTime now(today, QTime(12, 0));
    // The times sit at the edges of the days. 23:59 today is later than the noon used as now and
    // still falls under today, and midnight at the start of yesterday still belongs to yesterday.
    const QList<EatenFile> files = {
        item("/d/a", at(today, QTime(0, 0, 1))),          item("/d/b", at(today, QTime(23, 59))),
        item("/d/c", at(today.addDays(-1), QTime(23, 59))), item("/d/d", at(today.addDays(-1), QTime(0, 0))),
        item("/d/e", at(QDate(2026, 3, 5), QTime(10, 0))),  item("/d/f", at(QDate(2025, 3, 5), QTime(10, 0))),
    };
    const QList<DaySection> cut = sections(shown(files, Kind::all, "", Order::newest), Order::newest, now);
    QStringList titles;
    for (const DaySection& section : cut)
        titles << section.title + ":" + names(section.files).join(',');
    // Titles carry no year, so 5 March of 2026 and of 2025 differ only in their weekday; they must
    // still be two sections.
    EXPECT_EQ(titles, (QStringList{"Today:b,a", "Yesterday:c,d", "Thursday, March 5:e", "Wednesday, March 5:f"}));

    language("tr");
    const QList<DaySection> turkish = sections(shown(files, Kind::all, "", Order::oldest), Order::oldest, now);
    titles.clear();
    for (const DaySection& section : turkish)
        titles << section.title;
    EXPECT_EQ(titles, (QStringList{"5 Mart Çarşamba", "5 Mart Perşembe", "Dün", "Bugün"}));

    language("de");
    EXPECT_EQ(dayFormat(QDateTime(QDate(2026, 3, 5), QTime(10, 0))), "Donnerstag, 5. März");
}

TEST_F(InventoryTest, EmptyListHasNoSections)
{
    // No sections at all, not one that is empty, so a caller cannot count on a first section being
    // there.
    EXPECT_TRUE(sections({}, Order::newest).isEmpty());
    EXPECT_TRUE(sections({}, Order::name).isEmpty());
}

TEST_F(InventoryTest, SizesAndSizeTexts)
{
    const EatenFile file = sized("a.bin", 1500);
    EXPECT_EQ(size(file), 1500);
    // A kilobyte is 1000 bytes here: 1500 / 1000 gives 1.5.
    EXPECT_EQ(sizeText(file), "1.5 KB");

    QDir().mkpath(home.home() + "/belly/Folder");
    home.write("belly/Folder/inside.bin", QByteArray(100000, 'y'));
    const EatenFile folder = item("/x/Folder", 0, home.home() + "/belly/Folder");
    EXPECT_LT(size(folder), 100000); // the entry, not its contents
    EXPECT_EQ(sizeText(folder), "folder");
    // Nothing exists at this path, so the trailing slash alone marks it as a folder.
    EXPECT_EQ(sizeText(item("/gone/Dir/")), "folder");

    const EatenFile gone = item("/gone/file.txt");
    // A missing file is no error: it has size 0 and a normal size text.
    EXPECT_EQ(size(gone), 0);
    EXPECT_EQ(sizeText(gone), "0 B");

    language("tr");
    EXPECT_EQ(sizeText(folder), "klasör");
}

TEST_F(InventoryTest, CountBadgeCountsEveryItem)
{
    const EatenFile one = sized("one", 1000);
    const EatenFile two = sized("two", 2000);
    EXPECT_EQ(countBadge({one}), "1 file · 1 KB");
    EXPECT_EQ(countBadge({one, two}), "2 files · 3 KB");
    // The missing item raises the count to 2 but adds 0 bytes, so the total stays at 1 KB.
    EXPECT_EQ(countBadge({one, item("/gone/x")}), "2 files · 1 KB");
    language("tr");
    EXPECT_EQ(countBadge({one}), "1 dosya · 1 KB");
    EXPECT_EQ(countBadge({one, two}), "2 dosya · 3 KB");
    language("ru");
    // Russian words one file and several in different ways, with the number after the noun for
    // several. Only the start is compared, which leaves the size text open.
    EXPECT_TRUE(countBadge({one}).startsWith(QString::fromUtf8("1 файл ·"))) << countBadge({one}).toStdString();
    EXPECT_TRUE(countBadge({one, two}).startsWith(QString::fromUtf8("Файлов: 2 ·"))) << countBadge({one, two}).toStdString();
}

TEST_F(InventoryTest, SelectAllAndDeselectTouchOnlyTheShownItems)
{
    const QList<EatenFile> files = {item("/d/rapor1.pdf"), item("/d/photo.png"), item("/d/rapor2.pdf")};
    QSet<QString> picked{files[1].id()}; // picked before the search hid it
    const QList<EatenFile> visible = shown(files, Kind::all, "rapor", Order::newest);
    EXPECT_FALSE(allShownPicked(visible, picked));

    // Not all shown items are picked yet, so the toggle adds the missing ones and leaves the
    // hidden photo.png picked.
    picked = toggledAll(visible, picked);
    EXPECT_EQ(picked, (QSet<QString>{files[0].id(), files[1].id(), files[2].id()}));
    EXPECT_TRUE(allShownPicked(visible, picked));

    // Now all shown items are picked, so the same call takes them out again; the hidden pick
    // survives this as well.
    picked = toggledAll(visible, picked);
    EXPECT_EQ(picked, QSet<QString>{files[1].id()});

    // Belly order, whatever order the ids were picked in.
    EXPECT_EQ(names(pickedFiles(files, {files[2].id(), files[0].id()})), (QStringList{"rapor1.pdf", "rapor2.pdf"}));
}

TEST_F(InventoryTest, PruningKeepsOnlyIdsStillInTheBelly)
{
    const EatenFile kept = item("/d/a", 0, "/slot/a");
    const EatenFile moved = item("/d/b", 0, "/slot/b");
    // The literal shows the form of an id: origin and stored path joined by a bar. A change of
    // either one makes it another item.
    const QSet<QString> picked{kept.id(), moved.id(), "/d/gone|/slot/gone"};
    EatenFile elsewhere = moved;
    elsewhere.storedPath = "/slot/b 2"; // same origin, another place: another item
    EXPECT_EQ(pruned(picked, {kept, elsewhere}), QSet<QString>{kept.id()});
    EXPECT_TRUE(pruned(picked, {}).isEmpty());
}

TEST_F(InventoryTest, SpitTitle)
{
    // A single file leaves the number out of the title; larger counts name it.
    EXPECT_EQ(spitTitle(1), "Spit");
    EXPECT_EQ(spitTitle(3), "Spit 3 files");
    language("tr");
    EXPECT_EQ(spitTitle(1), "Tükür");
    EXPECT_EQ(spitTitle(3), "3 dosyayı tükür");
}

TEST_F(InventoryTest, HistoryTitlesAndSummaries)
{
    Bite eating;
    eating.kind = "ye";
    eating.names = {"a.png", "b.pdf", "c", "d", "e"};
    Bite spitting;
    spitting.kind = "tukur";
    spitting.names = {"a.png"};
    Bite two;
    // Only "ye" reads as eating; an unknown kind gets the same wording as spitting.
    two.kind = "something else";
    two.names = {"x", "y"};

    EXPECT_EQ(historyTitle(eating), "5 files eaten");
    EXPECT_EQ(historyTitle(spitting), "1 file spat out");
    EXPECT_EQ(historyTitle(two), "2 files spat out");
    // The first two names are spelled out and the rest counted: 5 - 2 = 3. With two names or fewer
    // nothing is left to count.
    EXPECT_EQ(historySummary(eating), "a.png, b.pdf and 3 more");
    EXPECT_EQ(historySummary(two), "x, y");
    EXPECT_EQ(historySummary(spitting), "a.png");

    language("tr");
    EXPECT_EQ(historyTitle(eating), "5 dosya yendi");
    EXPECT_EQ(historyTitle(spitting), "1 dosya tükürüldü");
    EXPECT_EQ(historySummary(eating), "a.png, b.pdf ve 3 dosya daha");
}

TEST_F(InventoryTest, RelativeTimePicksTheLargestWholeUnit)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(12, 0));
    const double base = BellyTime::fromDate(now);
    // Offsets are seconds from now, negative for the past. Units are cut off, not rounded: 150
    // seconds are 2.5 minutes and read as 2, and 10 days read as 1 week. Less than a second either
    // way is "now".
    const QList<QPair<double, QString>> english = {
        {0, "now"},
        {-0.4, "now"},
        {-30, "30 sec. ago"},
        {-150, "2 min. ago"},
        {-3 * 3600, "3 hr. ago"},
        {-86400, "1 day ago"},
        {-10 * 86400, "1 wk. ago"},
        {-40 * 86400, "1 mo. ago"},
        {-800 * 86400, "2 yr. ago"},
        {120, "in 2 min."},
    };
    for (const auto& [offset, text] : english)
        EXPECT_EQ(relativeTime(base + offset, now), text) << offset;

    language("tr");
    EXPECT_EQ(relativeTime(base - 150, now), "2 dk. önce");
    EXPECT_EQ(relativeTime(base - 86400, now), "1 gün önce");
}

TEST_F(InventoryTest, MonthsAreCalendarMonths)
{
    // 28 days from 1 February is a whole month; 30 days back from 30 March is not.
    const QDateTime march(QDate(2026, 3, 1), QTime(12, 0));
    EXPECT_EQ(relativeTime(BellyTime::fromDate(QDateTime(QDate(2026, 2, 1), QTime(12, 0))), march), "1 mo. ago");
    const QDateTime lateMarch(QDate(2026, 3, 30), QTime(12, 0));
    // A month from 28 February is over on 28 March, so by 30 March one whole month has passed.
    EXPECT_EQ(relativeTime(BellyTime::fromDate(QDateTime(QDate(2026, 2, 28), QTime(12, 0))), lateMarch),
              "1 mo. ago");
    // These are 28 days as well, like the February case above, but the month from 2 March is not
    // over by 30 March, so weeks are used.
    EXPECT_EQ(relativeTime(BellyTime::fromDate(QDateTime(QDate(2026, 3, 2), QTime(12, 0))), lateMarch),
              "4 wk. ago");
}

TEST_F(InventoryTest, BobDelayIsStableAndSpread)
{
    QSet<int> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = QString("/d/file%1|/slot/file%1").arg(i);
        // The delay depends on the id, so asking twice for one item must give the same value.
        const int tenths = bobDelayTenths(id);
        ASSERT_GE(tenths, 0);
        ASSERT_LE(tenths, 9);
        EXPECT_EQ(tenths, bobDelayTenths(id));
        seen.insert(tenths);
    }
    // 200 different ids have to reach all ten values from 0 to 9; a constant or a narrow spread
    // would pass the range checks above but fail here.
    EXPECT_EQ(seen.size(), 10);
}

} // namespace
