/*
 * Exercises the photo lookup behind `foto:` placeholders: cleaning phrases, choosing and
 * downloading pictures, and turning placeholders into credited figures. The HomeTest cases call
 * the text functions directly, while the PhotosTest cases run Photos::resolve against loopback
 * servers. A case first fills `replies` and `pictures`, then calls resolve(), which spins the
 * event loop until the answer arrives, and last compares the result with the requests the servers
 * recorded and with the files in the cache.
 */
#include "DocumentFixtures.h"

#include "documents/Photos.h"
#include "platform/Paths.h"
#include "support/FakeProvider.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace DocumentFixtures;

namespace {

// One photo in the shape the search reply carries; the defaults let a case that only cares about
// the address pass nothing else.
QJsonObject item(const QString& src, const QString& source = "Pexels", const QString& by = "Ada")
{
    return {{"src", src}, {"source", source}, {"by", by}};
}

// The fake service answers each phrase from `replies` (no entry: no photos);
// the fake photo host serves `pictures` by path, 404 otherwise.
class PhotosTest : public HomeTest {
protected:
    void SetUp() override
    {
        setLanguage("tr");
        // Only this server's port is opened. `other` also listens on loopback, but on another
        // port, so it still counts as a host off the list.
        ASSERT_TRUE(Photos::allowLoopbackForTests(quint16(host.url("/").port())));
        // The maps are read when a request arrives, so a test may fill them after SetUp. Full
        // decoding makes a phrase of two words match its plain key.
        service.fallback = [this](const FakeProvider::Exchange& e) {
            const QString phrase = QUrlQuery(e.query).queryItemValue("q", QUrl::FullyDecoded);
            QJsonArray photos;
            for (const QJsonObject& o : replies.value(phrase))
                photos.append(o);
            return FakeProvider::json({{"photos", photos}});
        };
        host.fallback = [this](const FakeProvider::Exchange& e) {
            if (pictures.contains(e.path))
                return pictures.value(e.path);
            return FakeProvider::raw(404, "no", "text/plain");
        };
        // A good picture on purpose: if this server were asked, the photo would be accepted and
        // the request recorded, so a slip could not hide behind a failed download.
        other.fallback = [](const FakeProvider::Exchange&) {
            return FakeProvider::raw(200, encoded(picture(8, 8), "jpeg"), "image/jpeg");
        };
    }
    // The allowed port is not held by the fixture, so without this it would carry over into the
    // next test of the process.
    void TearDown() override { Photos::allowLoopbackForTests(0); }

    QString at(const QString& path) const { return host.base() + path; }
    Photos::Service live() const { return {service.base(), {{"x-zumbak-lang", "tr"}}, true}; }

    // Runs one resolution to its end; it must answer once and never at once.
    Photos::Found resolve(const QStringList& queries, const Photos::Service& with)
    {
        int calls = 0;
        Photos::Found found;
        Photos::resolve(with, queries, [&](const Photos::Found& f) {
            ++calls;
            found = f;
        });
        // Checked before any event is processed, so a callback made from inside Photos::resolve is
        // caught here.
        EXPECT_EQ(calls, 0) << "answered before returning";
        // An answer that never comes ends the loop after 40 seconds, and the count below then
        // fails instead of the test hanging.
        QDeadlineTimer deadline(40'000);
        while (calls == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more pass, so that a second answer already queued is counted too.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        return found;
    }
    Photos::Found resolve(const QStringList& queries) { return resolve(queries, live()); }

    int hostRequests(const QString& path) const
    {
        int n = 0;
        for (const auto& e : host.exchanges)
            n += e.path == path;
        return n;
    }

    FakeProvider service;
    FakeProvider host;
    FakeProvider other; // a second loopback server: not on the list
    QHash<QString, QList<QJsonObject>> replies;
    QHash<QString, FakeProvider::Reply> pictures;
    const QByteArray jpeg = encoded(picture(40, 30), "jpeg");
};

} // namespace

TEST_F(HomeTest, PhotoPhrasesCleanQueriesAndCredit)
{
    setLanguage("tr");
    // Capitals are lowered, apostrophes and hyphens stay, other punctuation and the emoji go,
    // outer spaces are trimmed, and 90 characters are cut to 80.
    const QList<std::pair<QString, QString>> cleaned = {
        {"Barcelona, Sagrada Família!", "barcelona sagrada família"},
        {"  rock'n'roll -- live  ", "rock'n'roll -- live"},
        {"x", "x"},
        {"ISTANBUL Bosphorus", "istanbul bosphorus"}, // no Turkish casing: "I" gives "i"
        {QString("a").repeated(90), QString("a").repeated(80)},
        {"🌊 deniz", "deniz"},
    };
    for (const auto& [in, out] : cleaned)
        EXPECT_EQ(Photos::clean(in), out) << in.toStdString();

    // Tag and attribute names match in either case, with either quote and with spaces around the
    // equals sign. The phrase of one letter, the one of 121 characters and the `zumbak:` address
    // are passed over. Phrases come back as typed, and `paris` twice: merging repeats is left to
    // resolve.
    const QString html = "<p>x</p><img src=\"foto:paris\"><IMG SRC = 'foto:Sunset Beach' width=\"40\">"
                         "<img src=\"foto:a\"><img src='foto:" + QString("b").repeated(121) + "'>"
                         "<img src=\"zumbak:resim.png\"><img src=\"foto:paris\">";
    EXPECT_EQ(Photos::queries(html), QStringList({"paris", "Sunset Beach", "paris"}));

    EXPECT_EQ(Photos::credit("Ada", "Pixabay"), "Fotoğraf: Ada · Pixabay");
    EXPECT_EQ(Photos::credit("", "Pexels"), "Fotoğraf: Pexels");
    // The source is matched by exact case: `pixabay` and an empty source both fall back to Pexels.
    EXPECT_EQ(Photos::credit("Ada", "pixabay"), "Fotoğraf: Ada · Pexels");
    EXPECT_EQ(Photos::credit("Ada", ""), "Fotoğraf: Ada · Pexels");

    for (const char* allowed : {"https://images.pexels.com/p/1.jpg", "HTTPS://CDN.PIXABAY.COM/x.jpg",
                                "https://pixabay.com/get/y.png"})
        EXPECT_TRUE(Photos::isAllowed(allowed)) << allowed;
    // A listed name counts only as the end of the host, not as the front of a longer one or as
    // part of the path, and only over https. The loopback address is refused because a HomeTest
    // case opens no port.
    for (const char* refused : {"http://images.pexels.com/p/1.jpg", "https://images.pexels.com.evil.example/1.jpg",
                                "https://evil.example/images.pexels.com.jpg", "ftp://pixabay.com/x", "not a url",
                                "https://10.0.0.1/x.jpg", "http://127.0.0.1:80/x.jpg"})
        EXPECT_FALSE(Photos::isAllowed(refused)) << refused;
}

TEST_F(HomeTest, EmbedReplacesPlaceholdersWithFiguresOrRemovesThem)
{
    setLanguage("en");
    // Keys are cleaned phrases, so embed has to clean `Sunset  Beach!` before it finds its photo.
    // `nodata` has an entry whose file yields no data.
    const Photos::Found photos = {{"sunset beach", {"/cache/a.jpg", Photos::credit("Ada <Lovelace>", "Pixabay")}},
                                  {"nodata", {"/cache/none.jpg", "x"}}};
    const Photos::DataAddress data = [](const QString& file) -> std::optional<QString> {
        if (file == "/cache/a.jpg")
            return QString("data:image/jpeg;base64,QUJD");
        return std::nullopt;
    };
    // Four outcomes in one text: a photo found, a phrase without an entry, an entry without data,
    // and a phrase of one letter, which is no placeholder and so stays as it was.
    const QString html = "<h1>T</h1><IMG class=\"x\" SRC='foto:Sunset  Beach!' width=\"40\"><p>a</p>"
                         "<img src=\"foto:paris\"><img src=\"foto:nodata\"><img src=\"foto:a\">";
    // The figure is built anew: the old class and width are gone, the alt text keeps the phrase as
    // typed, and the credit is escaped only here, since the map holds it raw.
    EXPECT_EQ(Photos::embed(html, photos, data),
              "<h1>T</h1><figure class=\"nomlet-foto\"><img src=\"data:image/jpeg;base64,QUJD\" "
              "alt=\"Sunset  Beach!\"><figcaption>Photo: Ada &lt;Lovelace&gt; · Pixabay</figcaption></figure>"
              "<p>a</p><img src=\"foto:a\">");
}

TEST_F(PhotosTest, AllowedHostIsDownloadedOnceAndTheCacheServesTheSecondAsk)
{
    pictures.insert("/p/paris.jpg", FakeProvider::raw(200, jpeg, "image/jpeg"));
    // The first photo is off the list, so the second must be taken. The spaces and line break
    // around the name have to vanish from the credit.
    replies.insert("paris", {item("https://evil.example/paris.jpg"), item(at("/p/paris.jpg"), "Pixabay", "  Ada\n")});

    // Three spellings clean to the same phrase and share one search; `x` is too short to be
    // searched.
    const Photos::Found found = resolve({"Paris", "paris!", "PARIS", "x"});
    ASSERT_EQ(service.exchanges.size(), 1);
    const auto& search = service.exchanges.first();
    EXPECT_EQ(search.method, "GET");
    EXPECT_EQ(search.path, "/v1/photos");
    EXPECT_EQ(search.query, "q=paris&n=3&o=landscape");
    EXPECT_EQ(search.header("x-zumbak-lang"), "tr");

    ASSERT_TRUE(found.contains("paris"));
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(found["paris"].credit, "Fotoğraf: Ada · Pixabay");
    // The cache name is the first 32 hex digits of the SHA-256 of the picture's address, so the
    // same address leads to the same file whichever phrase asked.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(at("/p/paris.jpg").toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    EXPECT_EQ(found["paris"].file, home.home() + "/.cache/Munchery/Fotolar/" + digest + ".jpg");
    QFile file(found["paris"].file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), jpeg);
    EXPECT_EQ(QFileInfo(Paths::cacheDir() + "/Fotolar").permissions() & QFile::ReadOther, 0);

    // Asked again: the search runs, the picture comes from the cache.
    const Photos::Found again = resolve({"paris"});
    EXPECT_EQ(service.exchanges.size(), 2);
    EXPECT_EQ(hostRequests("/p/paris.jpg"), 1);
    EXPECT_EQ(again["paris"].file, found["paris"].file);
}

TEST_F(PhotosTest, HostsOffTheListAndBadAnswersGiveNoPhoto)
{
    // It starts as a real JPEG and is cut to 12,000,001 bytes below, one past twelve million, so
    // its size is what rules it out.
    const QByteArray tooLarge = encoded(picture(8, 8), "jpeg") + QByteArray(12'000'001 - 300, 'x');
    pictures.insert("/notimage.jpg", FakeProvider::raw(200, "<html>not a picture</html>", "image/jpeg"));
    pictures.insert("/cut.jpg", FakeProvider::raw(200, jpeg.left(jpeg.size() / 2), "image/jpeg"));
    pictures.insert("/large.jpg", FakeProvider::raw(200, tooLarge.left(12'000'001), "image/jpeg"));
    pictures.insert("/empty.jpg", FakeProvider::raw(200, "", "image/jpeg"));
    // The body is a good picture; the status 500 alone must be enough to drop it.
    pictures.insert("/gone.jpg", FakeProvider::raw(500, jpeg, "image/jpeg"));
    replies.insert("other host", {item(other.base() + "/p.jpg")});
    replies.insert("plain pexels", {item("http://images.pexels.com/p.jpg")});
    replies.insert("not image", {item(at("/notimage.jpg"))});
    replies.insert("cut", {item(at("/cut.jpg"))});
    replies.insert("large", {item(at("/large.jpg"))});
    replies.insert("empty", {item(at("/empty.jpg"))});
    replies.insert("gone", {item(at("/gone.jpg"))});

    const Photos::Found found =
        resolve({"other host", "plain pexels", "not image", "cut", "large", "empty", "gone", "nothing"});
    EXPECT_TRUE(found.isEmpty());
    // Each of the eight phrases was searched, so the refusals happen per picture, after the search
    // has answered.
    EXPECT_EQ(service.exchanges.size(), 8);
    EXPECT_TRUE(other.exchanges.isEmpty()) << "a host off the list was asked";
    EXPECT_EQ(QDir(Paths::cacheDir() + "/Fotolar").entryList(QDir::Files).size(), 0);
}

TEST_F(PhotosTest, EveryRedirectIsCheckedBeforeItIsFollowed)
{
    auto redirect = [](const QString& to) {
        FakeProvider::Reply reply = FakeProvider::raw(302, "", "text/plain");
        reply.location = to.toUtf8();
        return reply;
    };
    pictures.insert("/final.jpg", FakeProvider::raw(200, jpeg, "image/jpeg"));
    pictures.insert("/moved.jpg", redirect(at("/final.jpg")));
    pictures.insert("/away.jpg", redirect(other.base() + "/p.jpg"));
    pictures.insert("/private.jpg", redirect("https://10.20.30.40/p.jpg"));
    pictures.insert("/inner.jpg", redirect("http://192.168.1.1/p.jpg"));
    // Each hop stays on the allowed host, so checking addresses alone would never end this one;
    // the chain itself has to be limited.
    pictures.insert("/loop.jpg", redirect(at("/loop.jpg")));
    replies.insert("moved", {item(at("/moved.jpg"))});
    replies.insert("away", {item(at("/away.jpg"))});
    replies.insert("private", {item(at("/private.jpg"))});
    replies.insert("inner", {item(at("/inner.jpg"))});
    replies.insert("loop", {item(at("/loop.jpg"))});

    QElapsedTimer clock;
    clock.start();
    const Photos::Found found = resolve({"moved", "away", "private", "inner", "loop"});
    EXPECT_EQ(found.keys(), QStringList({"moved"}));
    EXPECT_TRUE(other.exchanges.isEmpty());
    // Refused at once, not after a connection attempt's time-out.
    EXPECT_LT(clock.elapsed(), 10'000);
}

TEST_F(PhotosTest, PhrasesShareNoPictureWhileTheyHaveAnother)
{
    // The digit in the name sets the colour: '1' is 49 and gives red 147, '2' is 50 and gives red
    // 150, so the two pictures differ.
    for (const char* name : {"/1.jpg", "/2.jpg"})
        pictures.insert(name, FakeProvider::raw(200, encoded(picture(20, 10, QColor(name[1] * 3, 0, 0)), "jpeg"),
                                                "image/jpeg"));
    // `sea` takes the first picture, so `ocean` moves on to its second. `water` has nothing but
    // the first and shares it rather than going without.
    replies.insert("sea", {item(at("/1.jpg"))});
    replies.insert("ocean", {item(at("/1.jpg")), item(at("/2.jpg"), "Pexels", "")});
    replies.insert("water", {item(at("/1.jpg"))});

    const Photos::Found found = resolve({"sea", "ocean", "water"});
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found["sea"].file, Photos::cacheFile(at("/1.jpg")));
    EXPECT_EQ(found["ocean"].file, Photos::cacheFile(at("/2.jpg")));
    EXPECT_EQ(found["ocean"].credit, "Fotoğraf: Pexels");
    EXPECT_EQ(found["water"].file, Photos::cacheFile(at("/1.jpg")));
}

TEST_F(PhotosTest, NoServiceOrNoPhraseAnswersEmptyWithoutAsking)
{
    replies.insert("paris", {item(at("/p.jpg"))});
    EXPECT_TRUE(resolve({"paris"}, {QString(), {}, true}).isEmpty());
    EXPECT_TRUE(resolve({"paris"}, {service.base(), {}, false}).isEmpty());
    // Neither phrase is usable once cleaned, so no search is left to run; the empty answer must
    // still arrive after the call returns, as resolve() checks.
    EXPECT_TRUE(resolve({"x", "!!"}).isEmpty());
    QStringList many;
    for (int i = 0; i < 15; ++i)
        many << QString("phrase %1").arg(i);
    resolve(many);
    // Fifteen different phrases are cut to twelve searches. The count runs from SetUp, so it also
    // proves that the three calls above sent nothing.
    EXPECT_EQ(service.exchanges.size(), 12);
}
