#include "../privacy/PrivacyFixtures.h"

#include "base/Lang.h"
#include "chat/Chat.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<Mode>& modes)
{
    QStringList out;
    for (const Mode& m : modes)
        out << m.name;
    return out;
}

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return PrivacyFixtures::png(image);
}

} // namespace

class ChatModes : public HomeTest {
protected:
    void SetUp() override { raw(settings()).set(Lang::key, QStringLiteral("en")); }
    static Defaults& settings() { return Defaults::standard(); }
    std::unique_ptr<Chat> make(bool outsideChat = false)
    {
        Chat::Setup setup;
        setup.attachmentsFolder = Paths::dataDir() + "/Ekler";
        setup.outsideChatInstalled = outsideChat;
        setup.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 15, 2)); };
        return std::make_unique<Chat>(settings(), setup);
    }
    static QJsonObject record(const char* id, const char* name, const char* prompt)
    {
        return {{"id", id}, {"name", name}, {"prompt", prompt}};
    }
};

TEST_F(ChatModes, FreshStartHasTheDefaultsAndOffersSmartTidyOnce)
{
    auto chat = make();
    EXPECT_EQ(names(chat->modes()), (QStringList{"Screenshot report", "Marketing plan", "Ad video script",
                                                  "Finance summary", "Tidy desktop", "Smart tidy"}));
    EXPECT_EQ(chat->modes().first().id.size(), 36);
    EXPECT_EQ(chat->modes().first().id, chat->modes().first().id.toUpper());
    EXPECT_EQ(chat->modes().last().builtin, QString("smarttidy"));
    EXPECT_TRUE(Chat::smartTidyOffered.read(settings()));
    EXPECT_FALSE(Chat::outsideChatOffered.read(settings())); // no outside chat app: never offered
    EXPECT_EQ(settings().array("modlar")->size(), 6);

    // Deleted by the user: it does not come back, and the outside chat
    // mode arrives once its app is installed.
    chat->remove(chat->modes().last());
    auto again = make(true);
    EXPECT_EQ(names(again->modes()).last(), QString("Open in Claude"));
    EXPECT_FALSE(names(again->modes()).contains("Smart tidy"));
    EXPECT_TRUE(Chat::outsideChatOffered.read(settings()));
}

TEST_F(ChatModes, StoredListsAreReadWholeOrNotAtAll)
{
    // A record without "prompt" spoils the whole list: the defaults show.
    raw(settings()).set("modlar", QJsonArray{record("A", "Benim", "yap"), QJsonObject{{"id", "B"}, {"name", "Eksik"}}});
    EXPECT_EQ(Chat::loadModes(settings()).size(), 5);
    // Wrong type of "builtin" too; a null one reads as none.
    QJsonObject odd = record("C", "Benim", "yap");
    odd.insert("builtin", 3);
    raw(settings()).set("modlar", QJsonArray{odd});
    EXPECT_EQ(Chat::loadModes(settings()).size(), 5);
    odd.insert("builtin", QJsonValue::Null);
    raw(settings()).set("modlar", QJsonArray{odd});
    ASSERT_EQ(Chat::loadModes(settings()).size(), 1);
    EXPECT_FALSE(Chat::loadModes(settings()).first().builtin);

    // An empty list stays empty, but the once-offered built-in still comes.
    raw(settings()).set("modlar", QJsonArray{});
    EXPECT_EQ(names(make()->modes()), QStringList{"Smart tidy"});
    // Written back without "builtin" for a user mode, never as null.
    auto chat = make();
    chat->addMode("Kendi", "bir şey yap");
    const QJsonObject stored = settings().array("modlar")->last().toObject();
    EXPECT_FALSE(stored.contains("builtin"));
    EXPECT_EQ(stored.value("prompt").toString(), QString("bir şey yap"));
}

TEST_F(ChatModes, BuiltinsFollowTheLanguageAndTheAutoModeFollowsThem)
{
    raw(settings()).set("modlar", QJsonArray{[] {
                       QJsonObject o{{"id", "X"}, {"name", "Tidy desktop"}, {"prompt", "eski"}, {"builtin", "tidy"}};
                       return o;
                   }(),
                                        record("Y", "Finans özeti", "benim finansım"),
                                        record("Z", "finans özeti", "küçük harfle"), record("W", "Kendi", "kendi")});
    raw(settings()).set("otomatikMod", QStringLiteral("Tidy desktop"));
    raw(settings()).set(Lang::key, QStringLiteral("tr"));
    auto chat = make();
    const QList<Mode>& modes = chat->modes();
    EXPECT_EQ(names(modes), (QStringList{"Masaüstünü topla", "Finans özeti", "finans özeti", "Kendi", "Akıllı düzenle"}));
    EXPECT_EQ(modes[0].id, QString("X"));
    EXPECT_EQ(modes[0].prompt, QString("Masaüstündeki her şeyi ye ve kaç dosya yediğini söyle."));
    EXPECT_EQ(modes[1].builtin, QString("finance")); // a user mode with a built-in's exact name becomes it
    EXPECT_TRUE(modes[1].prompt.startsWith("Bugünün önemli piyasa"));
    EXPECT_FALSE(modes[2].builtin); // letter case counts
    EXPECT_EQ(modes[2].prompt, QString("küçük harfle"));
    EXPECT_EQ(settings().string("otomatikMod"), QString("Masaüstünü topla"));

    raw(settings()).set(Lang::key, QStringLiteral("en"));
    chat->localizeModes();
    EXPECT_EQ(names(chat->modes()).first(), QString("Tidy desktop"));
    EXPECT_EQ(names(chat->modes()).last(), QString("Smart tidy"));
    EXPECT_EQ(chat->modes()[3].name, QString("Kendi"));
    EXPECT_EQ(settings().string("otomatikMod"), QString("Tidy desktop"));
    EXPECT_EQ(names(Chat::loadModes(settings())).first(), QString("Tidy desktop"));
}

TEST_F(ChatModes, AddingAModeReplacesOneOfTheSameNameIgnoringCase)
{
    auto chat = make();
    const QString oldID = chat->modes()[3].id;
    chat->addMode("FINANCE SUMMARY", "sadece altın");
    const Mode last = chat->modes().last();
    EXPECT_EQ(chat->modes().size(), 6);
    EXPECT_EQ(last.name, QString("FINANCE SUMMARY"));
    EXPECT_NE(last.id, oldID);
    EXPECT_FALSE(last.builtin);
    EXPECT_FALSE(names(chat->modes()).contains("Finance summary"));
}

TEST_F(ChatModes, AttachmentsKeepEightDistinctFilesAndFolders)
{
    auto chat = make();
    QList<QUrl> files;
    for (int i = 1; i <= 9; ++i)
        files << QUrl::fromLocalFile(home.write(QString("Desktop/f%1.txt").arg(i), "x"));
    chat->attach({QUrl("https://example.org/a"), files[0], QUrl::fromLocalFile(home.desktop() + "/./f1.txt")});
    EXPECT_EQ(chat->attachments(), QList<QUrl>{files[0]});
    chat->attach(files);
    EXPECT_EQ(chat->attachments(), files.mid(0, 8));

    chat->setAttachments({});
    chat->attach({QUrl::fromLocalFile(home.desktop())});
    EXPECT_EQ(chat->attachments().size(), 1);
}

TEST_F(ChatModes, PastedPicturesInOneSecondGetTwoNames)
{
    auto chat = make();
    chat->attachImage(png(4, 3));
    chat->attachImage(png(5, 5));
    chat->attachImage("not a picture");
    const QString folder = Paths::dataDir() + "/Ekler/";
    ASSERT_EQ(chat->attachments().size(), 2);
    EXPECT_EQ(chat->attachments()[0].toLocalFile(), folder + "Attached image 2026-03-04 09.15.02-1.png");
    EXPECT_EQ(chat->attachments()[1].toLocalFile(), folder + "Attached image 2026-03-04 09.15.02-2.png");
    EXPECT_EQ(QImage(chat->attachments()[1].toLocalFile()).size(), QSize(5, 5));

    // Taken off the list, the next paste's number is free again, but the
    // first picture is never overwritten.
    chat->setAttachments({});
    chat->attachImage(png(6, 6));
    ASSERT_EQ(chat->attachments().size(), 1);
    EXPECT_EQ(chat->attachments()[0].toLocalFile(), folder + "Attached image 2026-03-04 09.15.02-1 2.png");
    EXPECT_EQ(QImage(folder + "Attached image 2026-03-04 09.15.02-1.png").size(), QSize(4, 3));

    // A full list leaves the list as it is, while the file is kept.
    QList<QUrl> eight;
    for (int i = 0; i < 8; ++i)
        eight << QUrl::fromLocalFile(home.write(QString("Desktop/g%1").arg(i), "x"));
    chat->setAttachments(eight);
    chat->attachImage(png(2, 2));
    EXPECT_EQ(chat->attachments(), eight);
    EXPECT_TRUE(QFileInfo::exists(folder + "Attached image 2026-03-04 09.15.02-9.png"));
}

TEST_F(ChatModes, AnOutsideChatAppCountsOnlyAsADesktopEntry)
{
    const QString apps = home.root() + "/apps";
    EXPECT_FALSE(Chat::outsideChatInstalled({apps}));
    QDir().mkpath(apps + "/claude.desktop"); // a folder, not an entry
    home.write("../apps/notclaude.desktop", "[Desktop Entry]\n");
    EXPECT_FALSE(Chat::outsideChatInstalled({apps}));
    home.write("../apps/com.example.Claude.desktop", "[Desktop Entry]\n");
    EXPECT_TRUE(Chat::outsideChatInstalled({home.root() + "/none", apps}));
}
