#include "support/TestHome.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <sys/stat.h>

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

    d.set("dil", "en");
    EXPECT_EQ(d.string("dil"), "en");
    const QJsonObject onDisk = storedObject(file());
    EXPECT_EQ(onDisk.value("dil").toString(), "en");
    EXPECT_FALSE(onDisk.contains("sesAcik"));

    d.remove("dil");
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

TEST_F(DefaultsTest, ChangedFiresOnRealChangesOnly)
{
    Defaults d(file());
    d.registerDefaults({{"renk", "mor"}});
    QStringList fired;
    QObject::connect(&d, &Defaults::changed, [&](const QString& key) { fired << key; });

    d.set("renk", "yesil");
    d.set("renk", "yesil");     // equal: no signal
    d.set("sayi", 3);
    d.remove("renk");
    d.remove("renk");           // nothing stored any more
    d.remove("hic");
    EXPECT_EQ(fired, QStringList({"renk", "sayi", "renk"}));
}

TEST_F(DefaultsTest, ValuesSurviveInAPrivateFile)
{
    {
        Defaults d(file());
        d.set("yol", "/home/ada/Belgeler");
        d.set("liste", QJsonArray{"x", "y"});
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

    d.set("b", true);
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
    d.set("a", 1);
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
    d.set("b", 2);
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
    EXPECT_EQ(storedObject(real), QJsonObject({{"a", 1}, {"b", 2}}));
}

TEST_F(DefaultsTest, StandardPointsAtTheTestHome)
{
    EXPECT_EQ(Defaults::standard().file(), home.settingsFile());
    Defaults::standard().set("deneme", 1);
    EXPECT_EQ(storedObject(home.settingsFile()).value("deneme").toInt(), 1);
}

} // namespace
