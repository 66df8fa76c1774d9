/*
 * Checks how AIServer builds its addresses and headers, posts JSON, reads error messages and
 * fetches quotes. Requests go to a FakeProvider, which gives out queued replies and records each
 * exchange, so a test can compare both what was sent and what came back. The server address is
 * shared by the whole program: the fixture saves and restores it, and each test that sends
 * requests points it at its own fake. Calls answer through callbacks, so tests wait before they
 * compare.
 */
#include "EngineFixture.h"
#include "support/SettingsTestDoor.h"

#include <QTcpServer>
#include <QUrlQuery>

namespace {

// The address is global state, so it is put back after each test, also when an assertion ends the
// test early.
class ServiceTest : public HomeTest {
protected:
    void SetUp() override { m_saved = AIServer::url(); }
    void TearDown() override { AIServer::setUrl(m_saved); }

    QString m_saved;
};

QString text(const std::optional<QUrl>& url)
{
    // "-" marks a missing URL, which keeps it apart from a URL that is present but empty.
    return url ? url->toString() : QStringLiteral("-");
}

TEST_F(ServiceTest, EndpointsFromTheBaseAddress)
{
    const struct {
        QString base;
        bool ai;
        QString messages, usage, image, feedback;
    } cases[] = {
        {"https://ai.example", true, "https://ai.example/v1/messages", "https://ai.example/v1/usage",
         "https://ai.example/v1/image", "https://ai.example/v1/feedback"},
        {"https://ai.example/", true, "https://ai.example/v1/messages", "https://ai.example/v1/usage",
         "https://ai.example/v1/image", "https://ai.example/v1/feedback"},
        {"https://ai.example//", true, "https://ai.example//v1/messages", "https://ai.example//v1/usage",
         "https://ai.example//v1/image", "https://ai.example//v1/feedback"},
        // Feedback works without the AI features.
        {"https://ai.example", false, "-", "-", "-", "https://ai.example/v1/feedback"},
        {"", true, "-", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        AIServer::setUrl(c.base);
        EXPECT_EQ(text(AIServer::messagesURL(c.ai)), c.messages);
        EXPECT_EQ(text(AIServer::usageURL(c.ai)), c.usage);
        EXPECT_EQ(text(AIServer::imageURL(c.ai)), c.image);
        EXPECT_EQ(text(AIServer::feedbackURL()), c.feedback);
        // Depends on the base alone, not on the AI flag: the row with `ai` false still expects
        // true.
        EXPECT_EQ(AIServer::locked(), !c.base.isEmpty());
        EXPECT_EQ(AIServer::available(), AIServer::locked());
    }
}

TEST_F(ServiceTest, TheOneHeaderIsTheAnswerLanguage)
{
    // The first element is spelled as std::pair to give the list its type; the others convert to
    // it. Languages other than Turkish send "en", and comparing the whole header list also catches
    // an extra header.
    for (const auto& [language, code] : {std::pair{"tr", "tr"}, {"en", "en"}, {"de", "en"}, {"ja", "en"}}) {
        raw(Defaults::standard()).set(Lang::key, QString::fromLatin1(language));
        EXPECT_EQ(AIServer::headers(), (AIServer::Headers{{"x-zumbak-lang", code}})) << language;
    }
}

// A message counts only as a string inside an object under "error". Plain text there, a message at
// the top level, the number 3 and a missing reply all give nothing.
TEST_F(ServiceTest, MessageReadsOnlyTheErrorObject)
{
    const struct {
        std::optional<QJsonObject> reply;
        std::optional<QString> message;
    } cases[] = {
        {QJsonObject{{"error", QJsonObject{{"message", "Kota doldu."}}}}, QStringLiteral("Kota doldu.")},
        {QJsonObject{{"error", "Kota doldu."}}, std::nullopt},
        {QJsonObject{{"message", "Kota doldu."}}, std::nullopt},
        {QJsonObject{{"error", QJsonObject{{"message", 3}}}}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AIServer::message(c.reply), c.message);
}

// The status starts at -1 because 0 is a real result, meaning no answer came. `calls` counts so
// that a callback run twice would show.
struct Posted {
    int calls = 0;
    int status = -1;
    std::optional<QJsonObject> reply;
};

std::shared_ptr<Posted> post(const QUrl& url, const QJsonObject& body, int timeoutMs = AIServer::kPostTimeoutMs)
{
    // The callback shares ownership, so an answer that arrives after the test has given up still
    // has somewhere to write.
    auto posted = std::make_shared<Posted>();
    AIServer::post(
        url, body,
        [posted](int status, const std::optional<QJsonObject>& reply) {
            ++posted->calls;
            posted->status = status;
            posted->reply = reply;
        },
        timeoutMs);
    return posted;
}

TEST_F(ServiceTest, PostSendsJsonWithTheCommonHeader)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    FakeProvider fake;
    AIServer::setUrl(fake.base());
    fake.queue(FakeProvider::json({{"ok", true}}, 201));
    // Valid JSON but not an object: the second post below must keep status 200 and have no reply.
    fake.queue(FakeProvider::raw(200, "[1,2]", "application/json"));

    const QJsonObject body{{"metin", "Merhaba"}, {"log", ""}};
    auto sent = post(*AIServer::feedbackURL(), body);
    ASSERT_TRUE(waitFor([&] { return sent->calls > 0; }));
    EXPECT_EQ(sent->status, 201);
    EXPECT_EQ(sent->reply, (QJsonObject{{"ok", true}}));
    const FakeProvider::Exchange& request = fake.exchanges.value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/feedback");
    EXPECT_EQ(request.json(), body);
    EXPECT_EQ(request.header("x-zumbak-lang"), "tr");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(request.has("x-zumbak-device"));

    auto array = post(*AIServer::feedbackURL(), body);
    ASSERT_TRUE(waitFor([&] { return array->calls > 0; }));
    EXPECT_EQ(array->status, 200);
    EXPECT_FALSE(array->reply);

    // Port 0 lets the system choose a free port. Closing the server right away leaves an address
    // where nobody listens, so the connection fails and the status is 0.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/v1/feedback").arg(closed.serverPort()));
    closed.close();
    auto lost = post(nowhere, body);
    ASSERT_TRUE(waitFor([&] { return lost->calls > 0; }));
    EXPECT_EQ(lost->status, 0);
    EXPECT_FALSE(lost->reply);
    EXPECT_EQ(lost->calls, 1);

    // A service that stays silent past the time limit.
    FakeProvider::Reply silent = FakeProvider::json({{"ok", true}});
    silent.hold = true;
    fake.queue(silent);
    // The limit of 300 ms replaces the default, so the held reply runs into it quickly.
    auto waited = post(*AIServer::feedbackURL(), body, 300);
    ASSERT_TRUE(waitFor([&] { return waited->calls > 0; }));
    EXPECT_EQ(waited->status, 0);
    EXPECT_FALSE(waited->reply);
    fake.release();

    // A connection that closes once the body is in: the record arrives once.
    const qsizetype before = fake.exchanges.size();
    FakeProvider::Reply hangUp;
    hangUp.hangUp = true;
    fake.queue(hangUp);
    // Queued a second time so that a repeated send would also be hung up on, and recorded.
    fake.queue(hangUp);
    auto closedAfter = post(*AIServer::feedbackURL(), body);
    ASSERT_TRUE(waitFor([&] { return closedAfter->calls > 0; }));
    // The condition is never true, so this only spends 300 ms, giving a repeated send time to
    // arrive before the exchanges are counted.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(closedAfter->status, 0);
    EXPECT_EQ(fake.exchanges.size(), before + 1);
}

class Quotes : public ServiceTest {
protected:
    void SetUp() override
    {
        // Runs first so that the address saved is the one from before the test, not the fake's.
        ServiceTest::SetUp();
        AIServer::setUrl(fake.base());
    }
    // The answer, and the symbols the service was asked for ("-" for none).
    std::pair<QString, QString> quote(const QStringList& symbols, bool ai = true)
    {
        // Compared with the count after the answer: if it has not grown, the answer was made
        // without a request.
        const qsizetype before = fake.exchanges.size();
        std::optional<QString> answer;
        AIServer::quotes(symbols, [&](const QString& text) { answer = text; }, ai);
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        if (fake.exchanges.size() == before)
            return {answer.value_or(QString()), QStringLiteral("-")};
        const FakeProvider::Exchange& asked = fake.exchanges.last();
        EXPECT_EQ(asked.method, "GET");
        EXPECT_EQ(asked.path, "/v1/quote");
        // Tests that reach the service through this helper must set the language to "en" first.
        EXPECT_EQ(asked.header("x-zumbak-lang"), "en");
        EXPECT_FALSE(asked.has("content-type"));
        const QUrlQuery query(asked.query);
        EXPECT_EQ(query.queryItems().size(), 1);
        return {answer.value_or(QString()), query.queryItemValue("s", QUrl::FullyDecoded)};
    }

    FakeProvider fake;
};

TEST_F(Quotes, SymbolsArriveAsWritten)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    const QByteArray prices = "^GSPC 5.000,1\nUSDTRY=X 34,2\n";
    fake.queue(FakeProvider::raw(200, prices, "text/plain; charset=utf-8"));
    // Symbols are trimmed, blank ones dropped and the rest joined with commas, so four entries
    // become two. The price text comes back unchanged.
    EXPECT_EQ(quote({" ^GSPC ", "", "USDTRY=X", "\t"}), std::pair(QString::fromUtf8(prices), QStringLiteral("^GSPC,USDTRY=X")));

    fake.fallback = [](const FakeProvider::Exchange&) { return FakeProvider::raw(200, "ok", "text/plain"); };
    EXPECT_EQ(quote({" aapl ", "", "msft"}).second, "aapl,msft");
    // The "&" has to be escaped in the query. Sent bare, it would start a second item and fail the
    // helper's check for exactly one.
    EXPECT_EQ(quote({"BRK+B", "a&b"}).second, "BRK+B,a&b");
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("S%1").arg(i);
    // At most 15 symbols are asked for: of S1 to S20, S16 and later are dropped.
    EXPECT_EQ(quote(twenty).second, twenty.mid(0, 15).join(u','));
}

TEST_F(Quotes, WhatComesBackWhenThereAreNoPrices)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    const QString unreachable = QStringLiteral("Fiyat servisine ulaşılamadı.");
    // No usable symbol, AI switched off and no address each end in the same sentence, without any
    // request.
    EXPECT_EQ(quote({" ", "\t"}), std::pair(unreachable, QStringLiteral("-")));
    EXPECT_EQ(quote({"AAPL"}, false), std::pair(unreachable, QStringLiteral("-")));
    AIServer::setUrl(QString());
    EXPECT_EQ(quote({"AAPL"}), std::pair(unreachable, QStringLiteral("-")));
    AIServer::setUrl(fake.base());

    fake.queue(FakeProvider::raw(503, "bakımdayız", "text/plain; charset=utf-8"));
    EXPECT_EQ(quote({"AAPL"}).first, "Fiyat alınamadı (503). bakımdayız");
    const QByteArray longBody(300, 'x');
    fake.queue(FakeProvider::raw(500, longBody, "text/plain"));
    // The service's own text is cut at 200 characters, here from 300.
    EXPECT_EQ(quote({"AAPL"}).first, "Fiyat alınamadı (500). " + QString(200, u'x'));
    fake.queue(FakeProvider::raw(404, "", "text/plain"));
    // An empty body still leaves the space after the full stop.
    EXPECT_EQ(quote({"AAPL"}).first, "Fiyat alınamadı (404). ");
}

} // namespace
