#include "BellyFixture.h"

#include "base/Lang.h"
#include "belly/BellyActions.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "support/SmallDisk.h"
#include "support/SettingsTestDoor.h"

#include <QDirIterator>
#include <QJsonObject>

#include <cstring>

namespace {

QString noSpace()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

QStringList everythingIn(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(folder.size() + 1);
    names.sort();
    return names;
}

// The state files on a small file system that is then filled up: every
// operation fails with the system's reason, and every file keeps what it
// held, byte for byte.
class FullDisk : public BellyTest {
protected:
    void SetUp() override
    {
        BellyTest::SetUp();
        m_disk = std::make_unique<SmallDisk>(home.root() + "/disk", 4 << 20);
        if (!m_disk->mounted())
            GTEST_SKIP() << m_disk->why().toStdString();
    }
    void TearDown() override
    {
        m_disk.reset();
        BellyTest::TearDown();
    }

    QHash<QString, QByteArray> snapshot(const QStringList& files) const
    {
        QHash<QString, QByteArray> bytes;
        for (const QString& f : files)
            bytes.insert(f, read(f));
        return bytes;
    }
    void expectUnchanged(const QHash<QString, QByteArray>& before) const
    {
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(read(it.key()), it.value()) << it.key().toStdString();
    }

    std::unique_ptr<SmallDisk> m_disk;
};

} // namespace

TEST_F(FullDisk, EatingSavingSettingsAndSpittingFailAndKeepEveryFile)
{
    // The store's files and the desktop on the small disk, the cloud belly
    // beside it on the big one: spitting back to the desktop needs space.
    const QString disk = m_disk->path();
    const QString base = disk + "/app";
    const QString desk = disk + "/Desktop";
    QDir().mkpath(desk);
    QDir().mkpath(disk + "/elsewhere");
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString a = put(desk + "/a.txt", "aaa");
    const QString b = put(disk + "/elsewhere/b.txt", "bbb");
    const QString c = put(disk + "/elsewhere/c.txt", "ccc");
    put(disk + "/elsewhere/.hidden", "kullanicinin\n");
    Defaults settings(disk + "/config/ayarlar.json");
    raw(settings).set("a", 1);
    settings.flush();
    {
        Store store(base, cloud(), desk);
        store.eat({a, b});
        store.settle(0);
        ASSERT_EQ(store.files().size(), 2);
        (void)store.recordMove("tasi", disk + "/elsewhere/x", put(disk + "/elsewhere/d.txt", "ddd"));
        store.settle(0);
    }
    const QHash<QString, QByteArray> before =
        snapshot({base + "/karin.json", base + "/gecmis.json", base + "/hareketler.json",
                  disk + "/elsewhere/.hidden", disk + "/config/ayarlar.json"});
    for (auto it = before.begin(); it != before.end(); ++it)
        ASSERT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    m_disk->fill();

    // A start on the full disk keeps the index and the journal.
    Store store(base, cloud(), desk);
    ASSERT_EQ(store.files().size(), 2);
    EXPECT_EQ(store.moves().size(), 1);
    QList<QPair<QStringList, QString>> eatStuck, spitStuck;
    QObject::connect(&store, &Store::stuck, [&](const QStringList& names, const QString& reason, bool eating) {
        (eating ? eatStuck : spitStuck) << qMakePair(names, reason);
    });

    // Eating into the belly on the full disk: nothing eaten, nothing hidden.
    QList<EatenFile> eaten{EatenFile{}};
    store.eat({c}, [&](QList<EatenFile> list) { eaten = list; });
    store.settle(0);
    EXPECT_TRUE(eaten.isEmpty());
    ASSERT_EQ(eatStuck.size(), 1);
    EXPECT_EQ(eatStuck.first().first, QStringList{"c.txt"});
    EXPECT_EQ(eatStuck.first().second, noSpace());
    EXPECT_EQ(read(c), "ccc");
    EXPECT_FALSE(Store::isHidden(c));

    // Settings: the change stays in memory, the file as it was.
    raw(settings).set("b", 2);
    settings.flush();
    EXPECT_EQ(settings.writeError(), noSpace());
    EXPECT_EQ(settings.integer("b"), 2);

    // Spitting the desktop item back needs a copy onto the full disk.
    const QList<EatenFile> records = store.files();
    store.spit({records.first()});
    store.settle(0);
    ASSERT_EQ(spitStuck.size(), 1);
    EXPECT_EQ(spitStuck.first().first, QStringList{"a.txt"});
    EXPECT_EQ(spitStuck.first().second, noSpace());
    EXPECT_EQ(store.files().size(), 2);
    EXPECT_EQ(read(*records.first().storedPath), "aaa");
    EXPECT_FALSE(exists(a));

    expectUnchanged(before);
    // No temporary file of a failed write is left behind.
    for (const QString& name : everythingIn(disk))
        EXPECT_FALSE(QFileInfo(name).fileName().startsWith(".karin") || QFileInfo(name).fileName().contains(".json."))
            << name.toStdString();
}

// The rescue script's own writes: the journal copy it would shorten and a
// ".hidden" it would rewrite both stay as they were.
TEST_F(FullDisk, TheRescueScriptKeepsItsJournalCopyAndHiddenLists)
{
    // The cloud belly and a hidden item's folder on the full disk.
    const QString docs = m_disk->path() + "/Documents";
    const QString here = docs + "/Zumbakın Karnı";
    QString script;
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr")); // the kit's lines as checked below
        Store store(app(), here, home.desktop());
        script = store.rescueScriptPath();
    }
    QDir().mkpath(docs + "/sub");
    QFile hiddenList(docs + "/sub/.hidden");
    ASSERT_TRUE(hiddenList.open(QIODevice::WriteOnly));
    hiddenList.write("other\nh.txt\n");
    hiddenList.close();
    QFile(docs + "/sub/h.txt").open(QIODevice::WriteOnly);
    QByteArray journal;
    for (int i = 0; i < 100; ++i)
        journal += QString("tasi\t%1/Desktop/r%2.txt\t%1/Documents/gone/r%2.txt\n").arg(home.home()).arg(i).toUtf8();
    journal += "gizle\t" + QFile::encodeName(docs + "/sub/h.txt") + '\t' + QFile::encodeName(docs + "/sub/h.txt") + '\n';
    QFile tsv(here + "/.hareketler.tsv");
    ASSERT_TRUE(tsv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tsv.write(journal);
    tsv.close();
    const QStringList files = everythingIn(m_disk->path());
    m_disk->fill();

    // The home is where the disk is mounted, so that the hidden item counts
    // as inside it.
    ProcessRunner::Options o;
    o.program = QStringLiteral("/bin/bash");
    o.arguments = {script};
    o.environment = QStringList{"HOME=" + m_disk->path(), "PATH=/usr/bin:/bin", "NOMLET_TEST=1"};
    o.timeoutMs = 60000;
    const ProcessRunner::Result r = ProcessRunner::run(o);
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    EXPECT_TRUE(QString::fromUtf8(r.stdoutBytes).contains("Taşıma kaydı güncellenemedi")) << r.stdoutBytes.constData();
    EXPECT_EQ(read(here + "/.hareketler.tsv"), journal);
    EXPECT_EQ(read(docs + "/sub/.hidden"), "other\nh.txt\n");
    QStringList expected = files;
    expected << ".dolgu";
    expected.sort();
    EXPECT_EQ(everythingIn(m_disk->path()), expected); // no temporary file left
}

// A move whose journal line cannot reach the disk could never be undone after
// a restart: it is not made (put back at once), and only memory never knows
// more than the disk.
TEST_F(FullDisk, AMoveThatCannotBeJournalledIsNotMade)
{
    const QString base = m_disk->path() + "/app";
    const QString a = home.write("Desktop/fatura.pdf", "fatura");
    const QString hide = home.write("Desktop/gizle.txt", "g");
    const QString folder = home.desktop() + "/Faturalar";
    Store store(base, cloud(), home.desktop());
    const QByteArray journal = read(base + "/hareketler.json");
    m_disk->fill();

    const int moved = BellyActions::applyFolderRules({PlannedMove{a, folder}}, store);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(read(a), "fatura");
    EXPECT_FALSE(exists(folder)); // made for the move, gone with it
    EXPECT_TRUE(store.moves().isEmpty());
    EXPECT_EQ(read(base + "/hareketler.json"), journal);

    // An item hidden in place for want of room is a journalled move too.
    QDir(store.cloudBellyDir()).removeRecursively();
    home.write("Documents/Zumbakın Karnı", "not a folder");
    store.eat({hide});
    store.settle(0);
    EXPECT_TRUE(store.files().isEmpty());
    EXPECT_FALSE(Store::isHidden(hide));
    EXPECT_TRUE(store.moves().isEmpty());
}
