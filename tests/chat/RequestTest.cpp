/*
 * Sends one chat request through the real path to a fake provider, then inspects the recorded HTTP
 * body. The fixture's send() assembles the system prompt, live status, attachment note and
 * pictures from the same settings, asks the brain and waits for the queued reply. It returns the
 * parts it built, so the test can compare them with what arrived in the JSON. The test repeats
 * this for two interface languages on one brain and one fake provider, whose list of exchanges
 * grows with each round.
 */
#include "../ai/EngineFixture.h"

#include "ai/MemoryFile.h"
#include "chat/AttachmentPayload.h"
#include "chat/Chat.h"
#include "chat/LiveStatus.h"
#include "chat/SystemPrompt.h"
#include "daily/Care.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"
#include "system/ProcFs.h"
#include "support/SettingsTestDoor.h"

#include <QDir>

// What the ask path sends: the live status, two line feeds, the attachment
// note and the user's words as one user turn; the pictures beside it; the
// system prompt as the system text.
class ChatRequest : public EngineTest {
protected:
    // The texts and pictures as handed to the brain, kept so the recorded request can be compared
    // with them.
    struct Sent {
        QString system;
        QString user;
        QList<Brain::Image> images;
    };

    // The reply must be queued before ask() runs, since the fake provider answers from its queue.
    // Files pass through AttachmentPayload first, which gives the note placed ahead of the words
    // and the pictures sent separately.
    Sent send(const QString& words, const QList<QUrl>& files)
    {
        Defaults& s = settings();
        EXPECT_TRUE(Paths::makePrivateDir(Paths::dataDir()));
        const MemoryFile memory(Paths::dataDir());
        Chat chat(s, Chat::Setup{.attachmentsFolder = Paths::dataDir() + "/Ekler"});
        Care care(s);
        Privacy privacy(&s);
        const ProcFs machine;
        const LiveStatus live(LiveStatus::Sources{.settings = s, .privacy = privacy, .machine = machine,
                                                  .desktopFolder = home.desktop()});
        const QString system = SystemPrompt::build(
            SystemPrompt::gather(s, care, memory, chat.modes(), QDateTime::currentDateTime(), Brain::hasWebSearch(s)));
        const AttachmentPayload payload = AttachmentPayload::build(files, privacy);
        const QString user = live.text() + "\n\n" + payload.note + words;

        fake.queue(FakeProvider::message(QJsonArray{FakeProvider::text("Tamam.")}, "end_turn"));
        // Shared ownership keeps the result alive if the answer arrives after the wait has given
        // up and this function has returned; a reference to a local would dangle then.
        auto asked = std::make_shared<Asked>();
        brain->ask(user, system, payload.images, [asked](const Brain::Answer& a) {
            ++asked->calls;
            asked->answer = a;
        });
        EXPECT_TRUE(waitFor([&] { return asked->calls > 0; }, 60000));
        EXPECT_TRUE(asked->answer.ok()) << asked->answer.error().toStdString();
        return {system, user, payload.images};
    }
};

TEST_F(ChatRequest, CarriesThePromptTheLiveStatusAndTheAttachmentsForBothLanguages)
{
    useClaude();
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const QString png = home.desktop() + "/resim.png";
    QDir().mkpath(home.desktop());
    ASSERT_TRUE(picture.save(png, "PNG"));
    const QString text = home.write("Desktop/liste.txt", "süt\nekmek");
    const QString secret = home.write("Desktop/notlar.txt", "kart 4111 1111 1111 1111 SAKLI");

    for (const char* language : {"tr", "en"}) {
        // Taken before sending, this count is also the index of the new exchange: with 0 recorded,
        // the first round reads entry 0 and the second reads entry 1.
        const int before = int(fake.exchanges.size());
        raw(settings()).set(Lang::key, QString::fromLatin1(language));
        brain->reset();
        const Sent sent = send(QStringLiteral("Bunlara bak."), {QUrl::fromLocalFile(png), QUrl::fromLocalFile(text),
                                                                 QUrl::fromLocalFile(secret)});
        ASSERT_EQ(fake.exchanges.size(), before + 1);
        const QJsonObject request = body(before);
        const QByteArray raw = fake.exchanges.last().body;

        EXPECT_EQ(request.value("system").toArray().first().toObject().value("text").toString(), sent.system);
        EXPECT_TRUE(sent.system.contains(QString("\nDil: Uygulamanın dili ") + (QString(language) == "tr" ? "Türkçe" : "İngilizce") + ". "));

        const QJsonArray content = last(request.value("messages").toArray()).value("content").toArray();
        // One picture and one text block, in that order. The two text files add no blocks of their
        // own; they are described inside the text.
        ASSERT_EQ(content.size(), 2);
        const QJsonObject image = content[0].toObject().value("source").toObject();
        // The source file is a PNG with transparency, yet the request carries JPEG data. Decoding
        // it again shows that the 40 by 20 size survives the conversion.
        EXPECT_EQ(image.value("media_type").toString(), QString("image/jpeg"));
        EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(image.value("data").toString().toLatin1())).size(), QSize(40, 20));
        const QString user = content[1].toObject().value("text").toString();
        EXPECT_EQ(user, sent.user);
        EXPECT_TRUE(user.startsWith("[CANLI DURUM — şu anda ölçüldü, her zaman en son gelen geçerlidir]\nSaat ve tarih: "));
        EXPECT_TRUE(user.contains("\n[/CANLI DURUM]\n\nKullanıcı bu mesaja şu dosyaları ekledi"));
        EXPECT_TRUE(user.contains("- resim.png (yol: " + png + "): görsel, bu mesaja 1. görsel olarak eklendi.\n"));
        EXPECT_TRUE(user.contains("- liste.txt (yol: " + text + "), içeriği:\n\"\"\"\nsüt\nekmek\n\"\"\"\n"));
        EXPECT_TRUE(user.endsWith(".\n\nBunlara bak."));
        // The private file is named only by the refusal, in the interface language.
        EXPECT_TRUE(user.contains(QString(language) == "tr" ? "- notlar.txt hassas görünüyor (" : "- notlar.txt looks private ("));
        // The search covers the raw body, so a leak into the system text or another field would
        // fail too, not just one in the user text.
        EXPECT_FALSE(raw.contains("SAKLI"));
        EXPECT_FALSE(raw.contains("4111"));
        EXPECT_FALSE(user.contains(secret));
    }
}
