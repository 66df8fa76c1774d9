/*
 * Runs the drawing tool against a local fake service and checks the whole path: the request sent,
 * the reply decoded, the file saved on the desktop, the viewer opened and the sentence answered.
 * The fixture gives each test its own service, opener and home, and its draw helper turns the
 * asynchronous call into a plain return value. Replies are queued before the call that uses them
 * and are consumed in order.
 */
#include "documents/DocumentFixtures.h"
#include "platform/Defaults.h"
#include "support/FakeOpener.h"
#include "support/FakeProvider.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"
#include "tools/ImageTool.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using DocumentFixtures::encoded;
using DocumentFixtures::picture;

namespace {

class ImageToolTest : public HomeTest {
protected:
    // The language is fixed because the default file name and the language header follow it, and
    // the desktop folder must exist before anything can be saved there.
    void SetUp() override
    {
        raw(Defaults::standard()).set("dil", "tr");
        QDir().mkpath(home.desktop());
    }

    // One drawing to its end; the answer comes once.
    QString draw(const QJsonObject& arguments)
    {
        // Counted rather than flagged, so that a second answer for the same drawing would show.
        int calls = 0;
        QString answer;
        ImageTool::draw(
            arguments, service.url("/v1/image"),
            [this] { return std::optional<ImageTool::Desk>({home.desktop(), &opener}); },
            [&](const QString& text) {
                ++calls;
                answer = text;
            });
        waitFor([&] { return calls > 0; }, 20'000);
        // One more turn of the event loop gives a wrongly repeated answer the chance to arrive
        // before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        return answer;
    }

    // The success shape of the service: a JSON object whose "image" field holds the file's bytes
    // in base64. Bytes that are no picture can be wrapped too, which the failure cases use.
    static FakeProvider::Reply image(const QByteArray& bytes)
    {
        return FakeProvider::json({{"image", QString::fromLatin1(bytes.toBase64())}});
    }

    QStringList desktop() const { return QDir(home.desktop()).entryList(QDir::Files, QDir::Name); }

    FakeProvider service;
    FakeOpener opener;
    const QByteArray png = encoded(picture(64, 32), "png");
};

} // namespace

TEST_F(ImageToolTest, SavesThePictureAsSentUnderAFreeNameAndOpensIt)
{
    service.queue(image(png));
    service.queue(image(png));
    // The colon and the slash each become a space, so "Tilki: kış/1" turns into "Tilki  kış 1"
    // with two spaces after the first word.
    EXPECT_EQ(draw({{"istek", "  a red fox in snow\n"}, {"ad", "Tilki: kış/1"}}),
              "Resim çizildi: masaüstünde Tilki  kış 1.png, resim görüntüleyicide açıldı.");
    ASSERT_EQ(service.exchanges.size(), 1);
    const auto& sent = service.exchanges.first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/v1/image");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.header("x-zumbak-lang"), "tr");
    // The description is sent trimmed, and without a "bicim" argument the size falls back to
    // "yatay".
    EXPECT_EQ(sent.json(), (QJsonObject{{"prompt", "a red fox in snow"}, {"size", "yatay"}}));

    // The same name again: the first file stays, the second is " 2".
    opener.works = false;
    // A viewer that fails to open does not undo the drawing: the file is kept and only the clause
    // about opening is left out of the answer.
    EXPECT_EQ(draw({{"istek", "fox"}, {"bicim", "kare"}, {"ad", "Tilki: kış/1"}}),
              "Resim çizildi: masaüstünde Tilki  kış 1 2.png.");
    EXPECT_EQ(service.exchanges.at(1).json().value("size"), "kare");
    // Sorted by name, " 2.png" comes before ".png" because a space sorts before a dot.
    EXPECT_EQ(desktop(), QStringList({"Tilki  kış 1 2.png", "Tilki  kış 1.png"}));
    QFile saved(home.desktop() + "/Tilki  kış 1.png");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Byte equality shows the picture is stored as received, not decoded and encoded again.
    EXPECT_EQ(saved.readAll(), png);
    // The failed attempt is recorded as well, hence two.
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(ImageToolTest, DefaultNameFollowsTheInterfaceLanguage)
{
    service.queue(image(png));
    service.queue(image(png));
    // A name that is not a string is treated like a missing one.
    EXPECT_EQ(draw({{"istek", "fox"}, {"ad", 5}}), "Resim çizildi: masaüstünde Nomlet resmi.png, resim görüntüleyicide açıldı.");
    raw(Defaults::standard()).set("dil", "en");
    // Only the file name follows the language; the sentence itself stays Turkish.
    EXPECT_EQ(draw({{"istek", "fox"}}), "Resim çizildi: masaüstünde Nomlet image.png, resim görüntüleyicide açıldı.");
}

TEST_F(ImageToolTest, NoPictureGivesAClearAnswerAndWritesNothing)
{
    // Takes the default name beforehand, so a faulty reply that overwrote it or saved beside it
    // would be noticed.
    home.write("Desktop/Nomlet resmi.png", "mine");
    const QByteArray notBase64 = QJsonDocument(QJsonObject{{"image", "%%% not base64 %%%"}}).toJson();
    const struct {
        FakeProvider::Reply reply;
        QString answer;
    } cases[] = {
        {FakeProvider::json({{"error", QJsonObject{{"type", "x"}, {"message", "Kota doldu, yarın tekrar dene."}}}}, 500),
         "Kota doldu, yarın tekrar dene."},
        {FakeProvider::raw(502, "<html>Bad Gateway</html>", "text/html"), "Resim şu an çizilemedi (502)."},
        {FakeProvider::raw(200, notBase64, "application/json"), "Resim şu an çizilemedi (200)."},
        {image("this is no picture at all"), "Resim şu an çizilemedi (200)."},
        {image(png.left(png.size() / 2)), "Resim şu an çizilemedi (200)."},
        {image(""), "Resim şu an çizilemedi (200)."},
        {FakeProvider::json({{"resim", "x"}}), "Resim şu an çizilemedi (200)."},
        {FakeProvider::raw(200, "not json", "text/plain"), "Resim şu an çizilemedi (200)."},
    };
    // A message inside a JSON error reaches the user word for word; otherwise the answer carries
    // the HTTP status, even 200 when the body holds no usable picture. The half PNG shows that a
    // valid beginning is not enough.
    for (const auto& c : cases) {
        service.queue(c.reply);
        EXPECT_EQ(draw({{"istek", "fox"}}), c.answer) << c.answer.toStdString();
    }
    EXPECT_EQ(desktop(), QStringList({"Nomlet resmi.png"}));
    QFile mine(home.desktop() + "/Nomlet resmi.png");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(ImageToolTest, EmptyDescriptionTransportFailureAndNoDesktop)
{
    // Blank and non-string descriptions are refused before any request goes out, which the empty
    // exchange list confirms.
    EXPECT_EQ(draw({{"istek", " \n\t "}}), "Resim isteği boş.");
    EXPECT_EQ(draw({{"istek", 5}}), "Resim isteği boş.");
    EXPECT_TRUE(service.exchanges.isEmpty());

    FakeProvider::Reply dropped;
    dropped.drop = true;
    service.queue(dropped);
    // With no HTTP status to report, the answer has another beginning; what follows depends on the
    // network error, so only the start is compared.
    EXPECT_TRUE(draw({{"istek", "fox"}}).startsWith("Resim çizilemedi: ")) << service.exchanges.size();

    // The desktop gone while the picture came: nothing written.
    service.queue(image(png));
    int calls = 0;
    // Called directly because the helper always supplies a desk; this one returns none, and the
    // answer must still come exactly once.
    ImageTool::draw({{"istek", "fox"}}, service.url("/v1/image"), [] { return std::optional<ImageTool::Desk>(); },
                    [&](const QString&) { ++calls; });
    waitFor([&] { return calls > 0; }, 20'000);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(desktop().isEmpty());
}
