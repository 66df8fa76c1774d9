/*
 * Checks how the store reads, caches, saves and restores the positions of desktop icons, with a
 * scripted backend in place of a real desktop. The fixture shares one fake with the store, so a
 * test sets the replies before a call and looks at the recorded calls after it. Where the store's
 * work goes on after the call returns, the test runs settle before it reads results. The last test
 * leaves the store out and drives the GIO backend itself through a bash script.
 */
#include "BellyFixture.h"

#include "platform/Defaults.h"
#include "support/SettingsTestDoor.h"

#include <QMutex>

namespace {

// Records every call and answers from a script of replies.
class FakeIcons : public DesktopIcons {
public:
    bool available() const override { return true; }
    void update(double) override
    {
        QMutexLocker l(&lock);
        calls << "update";
    }
    std::optional<QString> listNames(double) override
    {
        QMutexLocker l(&lock);
        calls << "list";
        return names;
    }
    std::optional<QString> readPositions(double) override
    {
        QMutexLocker l(&lock);
        calls << "read";
        return positions;
    }
    std::optional<QString> setPositions(const QList<Position>& list, double) override
    {
        QMutexLocker l(&lock);
        QStringList parts;
        QString failed;
        for (const Position& p : list) {
            parts << QString("%1=%2,%3").arg(p.name).arg(p.x).arg(p.y);
            // A refused name is still part of the recorded call, so a test can count the attempts.
            // The reply holds one refused name per line, and an empty reply means nothing was
            // refused.
            if (refuse.contains(p.name))
                failed += p.name + '\n';
        }
        calls << "set " + parts.join(' ');
        return failed;
    }
    QStringList takeCalls()
    {
        QMutexLocker l(&lock);
        // Empties the list as it hands it over, so the next look shows only the calls made since.
        return std::exchange(calls, {});
    }

    // Held by each method that touches the call list, so one thread can record while another takes
    // the list.
    QMutex lock;
    QStringList calls;
    // An empty text is an answer with no items; a reset optional is no answer at all. The store
    // treats the two differently, so keep them apart.
    std::optional<QString> positions = QString();
    std::optional<QString> names = QString();
    QStringList refuse;
};

} // namespace

class IconsTest : public BellyTest {
protected:
    std::unique_ptr<Store> liveStore()
    {
        // The three empty arguments leave the base, cloud and desktop folders to the store's
        // defaults. Both the log and the desktop are then looked for inside the private home.
        auto s = std::make_unique<Store>(std::nullopt, std::nullopt, std::nullopt, icons);
        s->setSettings(&Defaults::standard());
        // Replaces the wait with nothing, so that code pausing through this hook goes on at once.
        s->pause = [](int) {};
        return s;
    }
    std::shared_ptr<FakeIcons> icons = std::make_shared<FakeIcons>();
    QString logFile() const { return home.home() + "/.local/share/Munchery/olaylar.log"; }
    bool inLog(const QString& text) const
    {
        for (const QString& line : QString::fromUtf8(read(logFile())).split('\n')) {
            // Drops the first ten characters of a line and compares all the rest, so the text must
            // be the whole message: "konum bulunan: 1" does not match a line that ends in 12.
            if (line.mid(10) == text)
                return true;
        }
        return false;
    }
};

TEST_F(IconsTest, RefreshParsesLinesAndNormalisesNames)
{
    auto store = liveStore();
    const QString decomposed = QString("o\u0308dev.txt"); // ö as o + combining diaeresis
    // Two of the five lines count. "+5" and "-6" before a carriage return are valid numbers; a
    // word where x belongs, five fields and two fields each make a line drop out.
    icons->positions = "a.txt\t10\t20\n" + decomposed + "\t+5\t-6\r\nbad\tline\tx\nt\tab\tname\t1\t2\nshort\t1\n";
    store->refreshPositions();
    // The query spells ö as one character and still finds the decomposed name. The a.txt in sub
    // shares its name with a cached item but does not lie directly on the desktop, so it gets no
    // position.
    const Store::Positions found = store->cachedPositions(
        {home.desktop() + "/a.txt", home.desktop() + QString("/\u00f6dev.txt"), home.desktop() + "/sub/a.txt",
         home.desktop() + "/bad"});
    EXPECT_EQ(found, (Store::Positions{{home.desktop() + "/a.txt", {10, 20}},
                                       {home.desktop() + QString("/\u00f6dev.txt"), {5, -6}}}));
    EXPECT_TRUE(inLog("konum onbellegi yenilendi: 2 oge"));

    // A failed read keeps the cache; an empty answer empties it.
    icons->positions.reset();
    store->refreshPositions();
    EXPECT_EQ(store->cachedPositions({home.desktop() + "/a.txt"}).size(), 1);
    icons->positions = QString();
    store->refreshPositions();
    EXPECT_TRUE(store->cachedPositions({home.desktop() + "/a.txt"}).isEmpty());
    EXPECT_TRUE(inLog("konum onbellegi yenilendi: 0 oge"));
}

TEST_F(IconsTest, EatenDesktopItemsGoBackToTheirSpots)
{
    const QString a = home.write("Desktop/a.txt", "a");
    const QString sub = home.write("Desktop/sub/a.txt", "s");
    icons->positions = QString("a.txt\t100\t200\n");
    auto store = liveStore();
    store->refreshPositions();
    // Positions are taken from the cache at eating time, which is why the refresh comes first.
    // Only the item directly on the desktop gets one.
    store->eat({a, sub});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 2);
    EXPECT_EQ(store->files()[0].deskX, 100);
    EXPECT_EQ(store->files()[0].deskY, 200);
    EXPECT_FALSE(store->files()[1].deskX);
    EXPECT_TRUE(inLog("konum bulunan: 1"));

    icons->takeCalls();
    icons->refuse = {"a.txt"};
    // The callback writes into a local of this lambda, so settle has to run in here, before that
    // local is returned.
    const RestoreReport r = [&] {
        RestoreReport out;
        store->restoreEverything([&](RestoreReport rr) { out = rr; });
        store->settle(0);
        return out;
    }();
    // A refused position does not undo the restore: both files count as returned.
    EXPECT_EQ(r.fromBelly, 2);
    const QStringList calls = icons->takeCalls();
    EXPECT_EQ(calls.filter("set ").size(), 3); // three attempts for a refused name
    EXPECT_EQ(calls.filter("set ").first(), "set a.txt=100,200");
    EXPECT_TRUE(inLog(R"(konumu geri yazilamayan: ["a.txt"])"));
}

TEST_F(IconsTest, LayoutIsSavedAndPutBackForNamesStillThere)
{
    home.write("Desktop/a.txt", "a");
    home.write(QString("Desktop/o\u0308.txt"), "o");
    icons->positions = QString("a.txt\t1\t2\n") + QString("o\u0308.txt") + "\t3\t4\ngone.txt\t5\t6\n";
    auto store = liveStore();
    EXPECT_FALSE(store->savedLayoutDate());
    int saved = -1;
    store->saveLayout([&](int n) { saved = n; });
    store->settle(300);
    // The name without a file is saved too; whether an item still exists matters only when the
    // layout is put back, where the count is 2.
    EXPECT_EQ(saved, 3);
    EXPECT_TRUE(store->savedLayoutDate());

    // A wrong-typed x reads as 0; entries of the wrong length are skipped.
    QJsonArray layout = Defaults::standard().array("masaustuDuzeni").value();
    layout.append(QJsonArray{"a.txt", "x"});
    for (qsizetype i = 0; i < layout.size(); ++i) {
        if (layout[i].toArray().first().toString() == "a.txt" && layout[i].toArray().size() == 3)
            layout[i] = QJsonArray{"a.txt", "left", "2"};
    }
    // The array is a copy, so the damaged entries reach the settings only through this write.
    raw(Defaults::standard()).set("masaustuDuzeni", layout);
    icons->takeCalls();
    int restored = -1;
    store->restoreLayout([&](int n) { restored = n; });
    store->settle(300);
    EXPECT_EQ(restored, 2);
    const QStringList sets = icons->takeCalls().filter("set ");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_TRUE(sets.first().contains("a.txt=0,2"));
    EXPECT_TRUE(sets.first().contains(QString("o\u0308.txt=3,4")));

    // Nothing saved: 0 at once.
    raw(Defaults::standard()).remove("masaustuDuzeni");
    restored = -1;
    store->restoreLayout([&](int n) { restored = n; });
    EXPECT_EQ(restored, 0);
}

TEST_F(IconsTest, DemoStashSetsTheDesktopAsideAndPutsItBack)
{
    home.write("Desktop/a.txt", "a");
    home.write("Desktop/b.txt", "b");
    // Takes the name a.txt inside the stash beforehand, so the desktop's a.txt has to be stored as
    // "a 2.txt".
    home.write("Documents/Zumbak Tanıtım Saklama/a.txt", "older stash item");
    icons->positions = QString("a.txt\t7\t8\n");
    auto store = liveStore();
    store->refreshPositions();
    store->stashDesktop();
    EXPECT_TRUE(store->hasStash());
    EXPECT_TRUE(QDir(home.desktop()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    const QString stash = home.documents() + "/Zumbak Tanıtım Saklama";
    // Each row holds the name in the stash, the original name, x and y as texts; b.txt had no
    // cached position, so both of its numbers are empty.
    EXPECT_EQ(read(stash + "/.konumlar.json"), R"([["a 2.txt","a.txt","7","8"],["b.txt","b.txt","",""]])");
    EXPECT_TRUE(inLog("SAKLAMA 2 oge kenara alindi"));

    home.write("Desktop/b.txt", "new b on the desk");
    // The indexed "a 2.txt" gets its original name back, so the older a.txt finds that name taken
    // and becomes "a 2.txt" itself. Neither b.txt overwrites the other.
    store->unstashDesktop();
    store->settle(0);
    EXPECT_EQ(read(home.desktop() + "/a.txt"), "a");
    EXPECT_EQ(read(home.desktop() + "/a 2.txt"), "older stash item"); // no index entry: its own name
    EXPECT_EQ(read(home.desktop() + "/b.txt"), "new b on the desk");
    EXPECT_EQ(read(home.desktop() + "/b 2.txt"), "b");
    EXPECT_FALSE(exists(stash + "/.konumlar.json"));
    EXPECT_FALSE(store->hasStash());
    EXPECT_TRUE(inLog("SAKLAMA 3 oge geri kondu"));
}

TEST_F(IconsTest, WaitsCountCommaSeparatedNames)
{
    auto store = liveStore();
    icons->names = QString("a, b, c");
    int seen = -1;
    store->watchFileManager([](int n) { return n <= 3; }, 5, [&](int n) { seen = n; });
    // Ends as soon as the callback has run, and after 100 rounds at the latest, so a watch that
    // never reports fails the check below instead of hanging.
    for (int i = 0; i < 100 && seen < 0; ++i)
        store->settle(20);
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(inLog("FINDER masaustunde 3 oge"));

    bool done = false;
    icons->names.reset(); // no answer counts 0
    store->waitForFileManager(0, [&] { done = true; });
    for (int i = 0; i < 100 && !done; ++i)
        store->settle(20);
    EXPECT_TRUE(done);
    EXPECT_TRUE(inLog("FINDER masaustunde 0 oge goruyor (beklenen en cok 0)"));
}

// The GIO backend against a stand-in `gio` that answers like the real tool.
TEST_F(BellyTest, GioBackendReadsAndSetsTheIconPositionAttribute)
{
    home.write("Desktop/a b.txt", "a");
    home.write("Desktop/c.txt", "c");
    const QString fake = home.root() + "/gio";
    const QString calls = home.root() + "/gio-calls";
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    const QString d = home.desktop();
    script.write(QString("#!/bin/bash\n"
                         "printf '%s\\n' \"$*\" >> '" + calls + "'\n"
                         "if [ \"$1\" = info ]; then\n"
                         "printf 'uri: file:///x\\nlocal path: " + d + "/a b.txt\\nattributes:\\n"
                         "  metadata::nautilus-icon-position: 64,128\\n"
                         "uri: file:///y\\nlocal path: " + d + "/c.txt\\nattributes:\\n'\n"
                         "fi\n"
                         "case \"$*\" in *c.txt*) [ \"$1\" = set ] && exit 1 ;; esac\n"
                         "exit 0\n").toUtf8());
    script.close();
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    GioDesktopIcons gio(d, fake);
    // The path is cut down to the file name and "64,128" becomes two tab-separated fields; c.txt
    // has no attribute and is left out.
    EXPECT_EQ(gio.readPositions(5), std::optional<QString>("a b.txt\t64\t128\n"));
    // c.txt is refused by the tool's exit code. The script would accept gone.txt, so the backend
    // itself has to report a name that is not on the desktop.
    EXPECT_EQ(gio.setPositions({{"a b.txt", 1, 2}, {"c.txt", 3, 4}, {"gone.txt", 5, 6}}, 5),
              std::optional<QString>("c.txt\ngone.txt\n"));
    EXPECT_TRUE(QString::fromUtf8(read(calls)).contains("set -- " + d + "/a b.txt metadata::nautilus-icon-position 1,2"));
    EXPECT_EQ(gio.listNames(5), std::optional<QString>("a b.txt, c.txt"));
}
