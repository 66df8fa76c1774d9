#include "support/HelperProgram.h"
#include "support/SmallDisk.h"
#include "support/TestHome.h"
#include "platform/Defaults.h"
#include "platform/Setting.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <cmath>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject storedObject(const QString& path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

mode_t modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void runLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` or 20 s.
bool runLoopUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        runLoop(10);
    return done();
}

// Counts the times a file is put in place (a write ends in a rename).
class Writes {
public:
    explicit Writes(const QString& file)
        : m_name(QFileInfo(file).fileName().toUtf8())
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), IN_MOVED_TO);
    }
    ~Writes() { ::close(m_fd); }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && m_name == event->name)
                    ++m_count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_count = 0;
};

QJsonValue nested(int depth)
{
    QJsonValue value = 1;
    for (int i = 0; i < depth; ++i)
        value = QJsonArray{value};
    return value;
}

class DefaultsTest : public HomeTest {
protected:
    QString file() const { return home.settingsFile(); }
    void writeSettings(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file()).absolutePath());
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(DefaultsTest, RegisteredDefaultsAreReadButNeverWritten)
{
    Defaults d(file());
    d.registerDefaults({{"sesAcik", true}, {"dil", "tr"}});
    EXPECT_EQ(d.boolean("sesAcik"), true);
    EXPECT_TRUE(d.contains("dil"));
    EXPECT_FALSE(d.isStored("dil"));

    raw(d).set("dil", "en");
    EXPECT_EQ(d.string("dil"), "en");
    d.flush();
    const QJsonObject onDisk = storedObject(file());
    EXPECT_EQ(onDisk.value("dil").toString(), "en");
    EXPECT_FALSE(onDisk.contains("sesAcik"));

    raw(d).remove("dil");
    EXPECT_EQ(d.string("dil"), "tr"); // falls back again
}

TEST_F(DefaultsTest, AValueOfTheWrongTypeReadsAsAbsent)
{
    writeSettings(R"({"b": "yes", "s": 5, "i": 1.5, "l": ["a", 2], "goodI": 42, "goodL": ["a", "b"]})");
    Defaults d(file());
    d.registerDefaults({{"regB", "not a bool"}});
    EXPECT_EQ(d.boolean("b"), std::nullopt);
    EXPECT_EQ(d.boolean("b", true), true);
    EXPECT_EQ(d.boolean("regB"), std::nullopt);
    EXPECT_EQ(d.string("s"), std::nullopt);
    EXPECT_EQ(d.string("s", "fallback"), "fallback");
    EXPECT_EQ(d.integer("i"), std::nullopt);
    EXPECT_EQ(d.number("i"), 1.5);
    EXPECT_EQ(d.stringList("l"), std::nullopt);
    EXPECT_EQ(d.object("l"), std::nullopt);
    EXPECT_EQ(d.integer("goodI"), 42);
    EXPECT_EQ(d.stringList("goodL"), QStringList({"a", "b"}));
    EXPECT_EQ(d.integer("missing"), std::nullopt);
}

// A number outside a setting's range reads, and is written, as the nearest
// end or as the fallback, whichever the setting declares; a stored damaged
// value is never written back by reading it.
TEST_F(DefaultsTest, ASettingKeepsItsNumbersInItsRange)
{
    constexpr Setting<int> clamped{"kenar", 50, {0, 99, OutOfRange::clamp}};
    constexpr Setting<int> fallingBack{"geri", 5, {1, 7, OutOfRange::fallback}};
    constexpr Setting<double> share{"oran", 0.5, {0.0, 1.0, OutOfRange::clamp}};
    Defaults d(file());
    struct Case {
        QJsonValue stored;
        int clamped;
        int fallingBack;
    };
    for (const Case& c : {Case{3, 3, 3}, Case{0, 0, 5}, Case{99, 99, 5}, Case{100, 99, 5}, Case{-1, 0, 5},
                          Case{1e12, 99, 5}, Case{-1e12, 0, 5}, Case{2.5, 50, 5}, Case{"7", 50, 5},
                          Case{QJsonValue(QJsonValue::Null), 50, 5}}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.stored}).toJson(QJsonDocument::Compact).toStdString());
        raw(d).set("kenar", c.stored);
        raw(d).set("geri", c.stored);
        EXPECT_EQ(clamped.read(d), c.clamped);
        EXPECT_EQ(fallingBack.read(d), c.fallingBack);
        EXPECT_EQ(d.value("kenar"), c.stored);

        if (c.stored.isDouble() && c.stored.toDouble() == std::floor(c.stored.toDouble())) {
            clamped.write(d, int(std::clamp(c.stored.toDouble(), -1e9, 1e9)));
            fallingBack.write(d, int(std::clamp(c.stored.toDouble(), -1e9, 1e9)));
            EXPECT_EQ(d.integer("kenar"), c.clamped);
            EXPECT_EQ(d.integer("geri"), c.fallingBack);
        }
    }
    raw(d).set("oran", 7.5);
    EXPECT_EQ(share.read(d), 1.0);
    share.write(d, -0.25);
    EXPECT_EQ(d.number("oran"), 0.0);
    raw(d).remove("kenar");
    EXPECT_EQ(clamped.find(d), std::nullopt);
}

// Keys made at run time go through their family, read and written as one
// setting is; clearing one member leaves the others.
TEST_F(DefaultsTest, ASettingFamilyKeepsEachMember)
{
    const SettingFamily<QString> folders{"klasor.", QString()};
    Defaults d(file());
    folders.write(d, "pdf", "/a");
    folders.write(d, "video", "/b");
    raw(d).set("klasor.belge", 5);
    EXPECT_EQ(d.string("klasor.pdf"), "/a");
    EXPECT_EQ(folders.read(d, "video"), "/b");
    EXPECT_EQ(folders.find(d, "belge"), std::nullopt);
    folders.clear(d, "pdf");
    EXPECT_FALSE(d.isStored("klasor.pdf"));
    EXPECT_EQ(folders.read(d, "video"), "/b");
}

TEST_F(DefaultsTest, ChangedFiresOnRealChangesOnly)
{
    Defaults d(file());
    d.registerDefaults({{"renk", "mor"}});
    QStringList fired;
    QObject::connect(&d, &Defaults::changed, [&](const QString& key) { fired << key; });

    raw(d).set("renk", "yesil");
    raw(d).set("renk", "yesil");     // equal: no signal
    raw(d).set("sayi", 3);
    raw(d).remove("renk");
    raw(d).remove("renk");           // nothing stored any more
    raw(d).remove("hic");
    EXPECT_EQ(fired, QStringList({"renk", "sayi", "renk"}));
}

TEST_F(DefaultsTest, ValuesSurviveInAPrivateFile)
{
    {
        Defaults d(file());
        raw(d).set("yol", "/home/ada/Belgeler");
        raw(d).set("liste", QJsonArray{"x", "y"});
    }
    Defaults again(file());
    EXPECT_EQ(again.string("yol"), "/home/ada/Belgeler");
    EXPECT_EQ(again.stringList("liste"), QStringList({"x", "y"}));
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(file()).absolutePath()), 0700u);
}

TEST_F(DefaultsTest, ACorruptFileIsSetAsideAndNeverOverwritten)
{
    const QByteArray first = R"({"a": 1,)";
    writeSettings(first);
    Defaults d(file());
    EXPECT_FALSE(d.contains("a"));
    EXPECT_EQ(readFile(file() + ".bozuk"), first);
    EXPECT_FALSE(QFileInfo::exists(file()));

    raw(d).set("b", true);
    d.flush();
    EXPECT_EQ(storedObject(file()), QJsonObject({{"b", true}}));
    EXPECT_EQ(readFile(file() + ".bozuk"), first);

    // A second broken file does not replace the first one set aside.
    const QByteArray second = "[1, 2]";
    writeSettings(second);
    Defaults later(file());
    EXPECT_FALSE(later.contains("b"));
    EXPECT_EQ(readFile(file() + ".bozuk"), first);
    const QStringList aside = QDir(QFileInfo(file()).absolutePath())
                                  .entryList({"ayarlar.json.bozuk?*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(file()).absolutePath() + '/' + aside.front()), second);
}

// A FIFO where the file should be would hang the start on its first read.
TEST_F(DefaultsTest, AFifoInPlaceOfTheFileIsSetAside)
{
    QDir().mkpath(QFileInfo(file()).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    Defaults d(file());
    EXPECT_FALSE(d.contains("a")); // returns at once
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(file() + ".bozuk").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    raw(d).set("a", 1);
    d.flush();
    EXPECT_EQ(storedObject(file()), QJsonObject({{"a", 1}}));
    EXPECT_TRUE(d.writeError().isEmpty());
}

// Settings kept as a link (a dot-file repository) stay a link.
TEST_F(DefaultsTest, ALinkedFileIsWrittenThroughItsLink)
{
    const QString real = home.write("dotfiles/ayarlar.json", R"({"a": 1})");
    QDir().mkpath(QFileInfo(file()).absolutePath());
    ASSERT_TRUE(QFile::link(real, file()));
    Defaults d(file());
    raw(d).set("b", 2);
    d.flush();
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
    EXPECT_EQ(storedObject(real), QJsonObject({{"a", 1}, {"b", 2}}));
}

TEST_F(DefaultsTest, StandardPointsAtTheTestHome)
{
    EXPECT_EQ(Defaults::standard().file(), home.settingsFile());
    raw(Defaults::standard()).set("deneme", 1);
    Defaults::standard().flush();
    EXPECT_EQ(storedObject(home.settingsFile()).value("deneme").toInt(), 1);
}

// Typing a name sets it once per key: one write for the burst, none per key,
// while reads and the signal follow every key at once.
TEST_F(DefaultsTest, ABurstOfChangesIsOneWrite)
{
    Writes writes(file());
    Defaults d(file());
    QStringList fired;
    QObject::connect(&d, &Defaults::changed, [&](const QString& key) { fired << key; });
    const QString name = QStringLiteral("Pamukşeker");
    for (int i = 1; i <= name.size(); ++i) {
        raw(d).set("zumbakAdi", name.left(i));
        EXPECT_EQ(d.string("zumbakAdi"), name.left(i));
    }
    EXPECT_EQ(fired.size(), 10);
    runLoop(Defaults::kWriteDelayMs / 2);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(file()));
    // The write is made by the writer thread: the loop is free meanwhile.
    EXPECT_TRUE(runLoopUntil([&] { return writes.count() >= 1; }));
    runLoop(Defaults::kWriteDelayMs / 2);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(storedObject(file()).value("zumbakAdi").toString(), name);

    // flush writes what is pending, and nothing when nothing is.
    raw(d).set("dil", "tr");
    d.flush();
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(storedObject(file()).value("dil").toString(), "tr");
    d.flush();
    runLoop(Defaults::kWriteDelayMs + 100);
    EXPECT_EQ(writes.count(), 2);
}

// Changes keep coming from another thread while the writer thread writes:
// the file ends with the last of them, without a flush.
TEST_F(DefaultsTest, ChangesMadeDuringAWriteAreWrittenToo)
{
    Defaults d(file());
    constexpr int kLast = 300;
    std::thread changer([&d] {
        for (int i = 0; i <= kLast; ++i) {
            raw(d).set("sayac", i);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_TRUE(runLoopUntil([&] { return storedObject(file()).value("sayac").toInt() == kLast; }));
    changer.join();
    EXPECT_EQ(storedObject(file()).value("sayac").toInt(), kLast);
}

// A change made while the object is pointed at another file lands in one
// of the two files, never in neither.
TEST_F(DefaultsTest, ChangesMadeDuringASwitchOfFilesAreKept)
{
    const QString other = home.root() + "/other/ayarlar.json";
    Defaults d(file());
    constexpr int kChanges = 2000;
    std::atomic<int> made = 0;
    std::thread changer([&] {
        for (int i = 0; i < kChanges; ++i) {
            raw(d).set(QStringLiteral("k%1").arg(i), i);
            made = i + 1;
        }
    });
    while (made < kChanges / 2)
        std::this_thread::yield();
    d.useFile(other);
    changer.join();
    d.flush();
    const QJsonObject first = storedObject(file()), second = storedObject(other);
    for (int i = 0; i < kChanges; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        EXPECT_TRUE(first.contains(key) || second.contains(key)) << key.toStdString();
    }
}

// Changes made just before the end reach the file: through the quit of the
// event loop, and through exit() without one.
TEST_F(DefaultsTest, AProgramThatEndsLeavesItsLastChangesOnDisk)
{
    for (const char* how : {"quit", "exit", "destroy"}) {
        const QString path = home.root() + "/" + how + "/ayarlar.json";
        const testsupport::HelperRun run =
            testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/settings_writer"), {path, how});
        ASSERT_TRUE(run.finished) << how;
        EXPECT_EQ(run.exitCode, 0) << how << run.output.toStdString();
        EXPECT_EQ(storedObject(path).value("zumbakAdi").toString(), "Pamuk") << how;
    }
}

TEST_F(DefaultsTest, AFullDiskKeepsTheOldFile)
{
    SmallDisk disk(home.root() + "/disk", 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.path() + "/config/ayarlar.json";
    Defaults d(path);
    raw(d).set("a", 1);
    d.flush();
    const QByteArray before = readFile(path);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(d.writeError().isEmpty());

    disk.fill();
    raw(d).set("b", QString(4096, 'x'));
    d.flush();
    EXPECT_FALSE(d.writeError().isEmpty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(d.string("b")->size(), 4096); // kept in memory for a later write
    EXPECT_EQ(QDir(disk.path() + "/config").entryList(QDir::Files | QDir::Hidden), QStringList({"ayarlar.json"}));
}

// A value nested deeper than the parser goes would cost the whole file (the
// terms and the welcome would come back): it costs only itself.
TEST_F(DefaultsTest, AValueNestedTooDeepCostsOnlyItself)
{
    const QByteArray deep = QJsonDocument(QJsonArray{nested(5000)}).toJson(QJsonDocument::Compact);
    const QByteArray original = R"({"sartlarKabul": "2026-10", "derin": )" + deep + R"(, "ad": "a,]}\"[{"})";
    writeSettings(original);
    Defaults d(file());
    EXPECT_EQ(d.string("sartlarKabul"), "2026-10");
    EXPECT_EQ(d.string("ad"), "a,]}\"[{");
    EXPECT_FALSE(d.contains("derin"));
    EXPECT_EQ(readFile(file() + ".bozuk"), original); // what the user had
    EXPECT_EQ(storedObject(file()), QJsonObject({{"sartlarKabul", "2026-10"}, {"ad", "a,]}\"[{"}}));

    // Such a value is refused on the way in.
    QStringList fired;
    QObject::connect(&d, &Defaults::changed, [&](const QString& key) { fired << key; });
    raw(d).set("derin", nested(Defaults::kMaxDepth + 1));
    EXPECT_FALSE(d.contains("derin"));
    raw(d).set("sig", nested(Defaults::kMaxDepth));
    EXPECT_TRUE(d.contains("sig"));
    EXPECT_EQ(fired, QStringList({"sig"}));
    d.flush();
    Defaults again(file());
    EXPECT_EQ(again.value("sig"), nested(Defaults::kMaxDepth));
}

// A save stopped half-way leaves its temporary file; the next start removes
// it, and nothing else.
TEST_F(DefaultsTest, TheNextStartRemovesWhatAStoppedSaveLeft)
{
    writeSettings(R"({"a": 1})");
    const QString stale = home.write(".config/Munchery/.ayarlar.json.Ab12cD", "{");
    const QString fresh = home.write(".config/Munchery/.ayarlar.json.Zx98yW", "{");
    const QString other = home.write(".config/Munchery/.ayarlar.json.notes", "mine");
    const QString aside = home.write(".config/Munchery/ayarlar.json.bozuk", "old");
    const struct timeval old[2] = {{100000, 0}, {100000, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(stale).constData(), old), 0);
    Defaults d(file());
    EXPECT_EQ(d.integer("a"), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    for (const QString& kept : {fresh, other, aside}) // a write under way is young
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

} // namespace
