#include "KeyringFixture.h"

#include "ai/AIServer.h"
#include "ai/Connections.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/FakeProvider.h"
#include "support/PrivateDisplay.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

class Probes : public KeyringTest {
protected:
    void SetUp() override
    {
        KeyringTest::SetUp();
        fake.checked = false;
        links = make();
    }
    void TearDown() override
    {
        links.reset();
        KeyringTest::TearDown();
    }

    std::unique_ptr<Connections> make(int timeoutMs = 30'000, bool ai = true)
    {
        Connections::Setup setup;
        setup.ai = ai;
        setup.settings = &Defaults::standard();
        setup.messagesEndpoint = fake.url(QStringLiteral("/v1/messages"));
        setup.timeoutMs = timeoutMs;
        setup.serverTimeoutMs = timeoutMs;
        auto store = std::make_unique<Connections>(setup);
        store->log = [this](const QString& line) { logLines << line; };
        EXPECT_TRUE(waitFor([&] { return !store->migrating(); }));
        return store;
    }

    AIConnection add(const QString& kind, const QString& address, const QString& key, const QString& model = "m")
    {
        AIConnection c;
        c.name = kind;
        c.kind = kind;
        c.address = address;
        c.model = model;
        bool done = false;
        links->upsert(c, key, [&](Connections::Saved) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return c;
    }

    // Probes `c` and waits for the stored outcome.
    std::optional<AIConnection> probe(const AIConnection& c, int ms = 15000)
    {
        std::optional<AIConnection> tested;
        links->test(c, [&](const AIConnection& t) { tested = t; });
        waitFor([&] { return tested.has_value(); }, ms);
        return tested;
    }

    FakeProvider fake;
    std::unique_ptr<Connections> links;
    QStringList logLines;

};

TEST_F(Probes, ClassifyRepliesByTheFirstRuleThatMatches)
{
    const QString longModel = "The model `" + QString(80, u'x') + "` does not exist or you do not have access";
    struct Case {
        const char* what;
        FakeProvider::Reply reply;
        const char* status;
        QString detail;
    };
    const QList<Case> cases{
        {"201 whatever it says", FakeProvider::json({{"error", "ignored"}}, 201), "calisiyor", "Working"},
        {"429 mentioning credit", FakeProvider::json({{"error", QJsonObject{{"message", "credit low"}}}}, 429), "limit",
         "Key is fine but the rate limit is hit; try again shortly"},
        {"quota words", FakeProvider::json({{"error", QJsonObject{{"message", "insufficient_quota"}}}}, 400), "hata",
         "Out of credit; top up your account"},
        {"401", FakeProvider::json({{"message", "nope"}}, 401), "hata", "Key is wrong or not authorized"},
        {"missing model", FakeProvider::json({{"error", QJsonObject{{"message", longModel}}}}, 400), "hata",
         "Model name not found: " + longModel.left(70)},
        {"404 without a message", FakeProvider::raw(404, "", "text/plain"), "hata", "Model name not found"},
        {"500 HTML", FakeProvider::raw(500, "<html><body>oops</body></html>", "text/html"), "hata", "Error (500)"},
        {"other message", FakeProvider::json({{"error", QString(100, u'e')}}, 400), "hata", QString(90, u'e')},
        {"array body", FakeProvider::raw(400, R"([{"error":{"message":"from a list"}}])", "application/json"), "hata",
         "from a list"},
    };
    const AIConnection c = add("uyumlu", fake.base() + "/v1", {});
    for (const Case& k : cases) {
        fake.queue(k.reply);
        const std::optional<AIConnection> tested = probe(c);
        ASSERT_TRUE(tested) << k.what;
        EXPECT_EQ(tested->status, k.status) << k.what;
        EXPECT_EQ(tested->detail, k.detail) << k.what;
        EXPECT_TRUE(tested->checked) << k.what;
        EXPECT_EQ(links->find(c.id), tested) << k.what;
        EXPECT_TRUE(links->testing().isEmpty()) << k.what;
    }
    EXPECT_EQ(logLines.last(), "ai baglanti testi uyumlu: hata from a list");
}

TEST_F(Probes, SendOneTinyRequestAsEachProviderExpects)
{
    AIConnection claude = add("claude", {}, "sk-ant-probe", "claude-haiku-5-5");
    claude.workspace = " wrkspc_1\n";
    fake.queue(FakeProvider::json({{"id", "msg"}}, 200));
    links->test(claude);
    EXPECT_TRUE(links->testing().contains(claude.id));
    ASSERT_TRUE(fake.waitForRequests(1));
    const FakeProvider::Exchange& sent = fake.exchanges.at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/v1/messages");
    EXPECT_EQ(sent.header("x-api-key"), "sk-ant-probe");
    EXPECT_EQ(sent.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(sent.header("anthropic-workspace-id"), "wrkspc_1");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.json(), QJsonDocument::fromJson(R"({"model":"claude-haiku-5-5","max_tokens":5,
        "messages":[{"role":"user","content":"merhaba"}]})").object());

    // A trailing slash takes the path as it is; no key, no Authorization.
    const AIConnection local = add("uyumlu", fake.base() + "/v1/", {}, " qwen ");
    fake.queue(FakeProvider::json({{"id", "c"}}, 200));
    ASSERT_TRUE(probe(local));
    const FakeProvider::Exchange& open = fake.exchanges.at(1);
    EXPECT_EQ(open.path, "/v1/chat/completions");
    EXPECT_FALSE(open.has("authorization"));
    EXPECT_EQ(open.json().value("model"), " qwen ");
    EXPECT_EQ(open.json().value("max_tokens"), 64);

    const AIConnection keyed = add("uyumlu", fake.base() + "/v1", "gsk-probe");
    fake.queue(FakeProvider::json({{"id", "c"}}, 200));
    ASSERT_TRUE(probe(keyed));
    EXPECT_EQ(fake.exchanges.at(2).path, "/v1/chat/completions");
    EXPECT_EQ(fake.exchanges.at(2).header("authorization"), "Bearer gsk-probe");
}

TEST_F(Probes, WhatCannotBeSentFailsAtOnceWithoutARequest)
{
    struct Case {
        const char* kind;
        QString address;
        QString model;
        QString key;
        const char* detail;
    };
    const QList<Case> cases{
        {"claude", {}, "m", {}, "No key entered"},
        {"uyumlu", "   ", "m", {}, "Invalid address"},
        {"uyumlu", "not a url", "m", {}, "Invalid address"},
        {"uyumlu", fake.base(), " \t", {}, "No model name"},
        {"uyumlu", "http://192.0.2.7/v1", "m", "sk-plain", "A key is never sent unencrypted"},
    };
    for (const Case& k : cases) {
        const AIConnection c = add(k.kind, k.address, k.key, k.model);
        bool called = false;
        bool seenTesting = false;
        QObject::connect(links.get(), &Connections::changed, links.get(), [&] { seenTesting |= links->testing().contains(c.id); });
        links->test(c, [&](const AIConnection& t) {
            called = true;
            EXPECT_EQ(t.status, "hata");
            EXPECT_TRUE(t.detail.startsWith(QLatin1String(k.detail))) << t.detail.toStdString();
        });
        EXPECT_TRUE(called) << k.detail;
        EXPECT_FALSE(seenTesting) << k.detail;
        links->disconnect(links.get());
    }
    EXPECT_TRUE(fake.exchanges.isEmpty());
}

TEST_F(Probes, GiveUpAfterTheirTimeLimit)
{
    links = make(400);
    const AIConnection c = add("uyumlu", fake.base() + "/v1", {});
    FakeProvider::Reply held = FakeProvider::json({{"id", "late"}});
    held.hold = true;
    fake.queue(held);
    QElapsedTimer clock;
    clock.start();
    const std::optional<AIConnection> tested = probe(c, 10000);
    ASSERT_TRUE(tested);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(tested->status, "hata");
    EXPECT_TRUE(tested->detail.startsWith("Unreachable: ")) << tested->detail.toStdString();
    fake.release();

    // Said in the interface language.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    fake.queue(held);
    EXPECT_EQ(probe(c, 10000)->detail, "Ulaşılamadı: İstek zaman aşımına uğradı.");
    fake.release();
}

// A connection that closes once the probe's body is in: one request, never
// a second one sent quietly by the network layer.
TEST_F(Probes, AreSentOnceWhenTheConnectionCloses)
{
    const AIConnection c = add("uyumlu", fake.base() + "/v1", {});
    FakeProvider::Reply hangUp;
    hangUp.hangUp = true;
    fake.queue(hangUp);
    fake.queue(hangUp);
    const std::optional<AIConnection> tested = probe(c);
    ASSERT_TRUE(tested);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(fake.exchanges.size(), 1);
    EXPECT_EQ(tested->status, "hata");
    EXPECT_TRUE(tested->detail.startsWith("Unreachable: ")) << tested->detail.toStdString();
}

TEST_F(Probes, AskTheBuiltInServiceForItsUsage)
{
    AIServer::setUrl(fake.base() + "/");
    const AIConnection own = add("zumbak", {}, {}, "claude-haiku-5-5");
    struct Case {
        FakeProvider::Reply reply;
        const char* status;
        const char* detail;
    };
    for (const Case& k : {Case{FakeProvider::json({{"used", 3}}), "calisiyor", "Working"},
                          Case{FakeProvider::json({}), "hata", "Server error (200)"},
                          Case{FakeProvider::json({{"error", QJsonObject{{"message", "Quota over"}}}}, 403), "hata",
                               "Quota over"},
                          Case{FakeProvider::raw(502, "<html/>", "text/html"), "hata", "Server error (502)"}}) {
        fake.queue(k.reply);
        const std::optional<AIConnection> tested = probe(own);
        ASSERT_TRUE(tested);
        EXPECT_EQ(tested->status, k.status);
        EXPECT_EQ(tested->detail, k.detail);
    }
    const FakeProvider::Exchange& sent = fake.exchanges.at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/v1/usage");
    EXPECT_EQ(sent.header("x-zumbak-lang"), "en");
    EXPECT_TRUE(sent.body.isEmpty());

    // With the AI switch off nothing is sent, stored or called back.
    links = make(30'000, false);
    bool called = false;
    links->test(own, [&](const AIConnection&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(fake.exchanges.size(), 4);
}

TEST_F(Probes, AKeyQuotedBackReachesNeitherTheListNorTheLog)
{
    const AIConnection c = add("uyumlu", fake.base() + "/v1", "sk-echo-4242");
    fake.queue(FakeProvider::json({{"error", QJsonObject{{"message", "Incorrect API key provided: sk-echo-4242"}}}}, 401));
    const std::optional<AIConnection> tested = probe(c);
    ASSERT_TRUE(tested);
    EXPECT_EQ(tested->detail, "Key is wrong or not authorized");
    fake.queue(FakeProvider::json({{"error", QJsonObject{{"message", "sk-echo-4242 is odd"}}}}, 418));
    EXPECT_EQ(probe(c)->detail, "*** is odd");
    // A message long enough to be cut in the middle of the key keeps none of it.
    const QString key = QStringLiteral("sk-echo-4242-abcdefghijklmnopqrstuvwxyz");
    const AIConnection long_ = add("uyumlu", fake.base() + "/v1", key);
    fake.queue(FakeProvider::json({{"error", QJsonObject{{"message", QString(70, 'x') + " " + key}}}}, 418));
    const QString cut = probe(long_)->detail;
    EXPECT_EQ(cut, QString(70, 'x') + " ***");
    EXPECT_FALSE(cut.contains("sk-echo"));
    EXPECT_EQ(filesHolding("sk-echo-4242-abc"), QStringList());
    EXPECT_FALSE(logLines.join('\n').contains("sk-echo-4242"));
    EXPECT_EQ(filesHolding("sk-echo-4242"), QStringList());
}

// A connection that left the list while its probe ran is not stored again;
// its caller still hears, as a failure, and so does one that asks for a
// connection never listed, at once and without a request.
TEST_F(Probes, AConnectionNotListedIsNotStoredAndItsCallerHears)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    links->testAll(); // nothing listed: nothing sent
    const AIConnection c = add("uyumlu", fake.base() + "/v1", {});
    FakeProvider::Reply held = FakeProvider::json({{"id", "x"}});
    held.hold = true;
    fake.queue(held);
    std::optional<AIConnection> heard;
    links->test(c, [&](const AIConnection& t) { heard = t; });
    ASSERT_TRUE(fake.waitForRequests(1));
    links->remove(c);
    fake.release();
    ASSERT_TRUE(waitFor([&] { return heard.has_value(); }));
    EXPECT_EQ(heard->id, c.id);
    EXPECT_EQ(heard->status, "hata");
    EXPECT_EQ(heard->detail, "This connection is not in the list");
    EXPECT_TRUE(links->testing().isEmpty());
    EXPECT_TRUE(links->list().isEmpty());

    AIConnection never = c;
    never.id = "never-listed";
    std::optional<AIConnection> answered;
    links->test(never, [&](const AIConnection& t) { answered = t; });
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, "hata");
    EXPECT_EQ(fake.exchanges.size(), 1);
    EXPECT_TRUE(links->list().isEmpty());
}
