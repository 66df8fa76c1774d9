#include "EngineFixture.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>

#include <QTcpServer>

namespace {

const QString kNote = QStringLiteral("I hit my step limit. Say \"continue\" and I'll keep going.");

int cacheMarks(const QJsonObject& body)
{
    return int(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)).count(QLatin1String("\"cache_control\"")));
}

class MessagesStep : public EngineTest {};

TEST_F(MessagesStep, TwoToolStepsCarryTheHeadersCacheMarksAndWebSearchLast)
{
    useClaude();
    raw(settings()).set(AIKeys::workspaceKey, QStringLiteral("  ws-1 \n"));
    brain->tools = {textTool("bir"), textTool("iki"), textTool("uc")};
    fake.queue(FakeProvider::message({FakeProvider::text("Bakıyorum."), FakeProvider::toolUse("t1", "bir", {{"yol", "a.txt"}}),
                                      FakeProvider::toolUse("t2", "iki", {{"yol", "b.txt"}})},
                                     "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t3", "uc")}, "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::text("a"), FakeProvider::text("b")}, "end_turn"));

    const Brain::Answer answer = ask("Masamda ne var?");
    ASSERT_TRUE(answer.ok()) << answer.error().toStdString();
    EXPECT_EQ(answer.text, "ab");
    ASSERT_EQ(fake.exchanges.size(), 3);

    const FakeProvider::Exchange& first = fake.exchanges[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/v1/messages");
    EXPECT_EQ(first.header("x-api-key"), "sk-ant-test");
    EXPECT_EQ(first.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(first.header("content-type"), "application/json");
    EXPECT_EQ(first.header("anthropic-workspace-id"), "ws-1");
    EXPECT_FALSE(first.has("x-nomlet-feature"));

    const QJsonObject request = body(0);
    EXPECT_EQ(request.value("model").toString(), "claude-haiku-5-5");
    EXPECT_EQ(request.value("max_tokens").toInt(), 16000);
    EXPECT_EQ(request.keys(), (QStringList{"max_tokens", "messages", "model", "system", "tools"}));
    const QJsonArray system = request.value("system").toArray();
    ASSERT_EQ(system.size(), 1);
    EXPECT_EQ(system[0].toObject().value("text").toString(), "Sen yardımsever bir canavarsın.");
    EXPECT_TRUE(system[0].toObject().contains("cache_control"));

    // The last own tool carries the mark; the web search comes after it, unmarked.
    const QJsonArray tools = request.value("tools").toArray();
    ASSERT_EQ(tools.size(), 4);
    EXPECT_FALSE(tools[1].toObject().contains("cache_control"));
    EXPECT_EQ(tools[2].toObject().value("cache_control").toObject().value("type").toString(), "ephemeral");
    EXPECT_EQ(tools[0].toObject().value("input_schema").toObject(),
              (QJsonObject{{"type", "object"},
                           {"properties", QJsonObject{{"yol", QJsonObject{{"type", "string"}, {"description", "Dosya"}}}}},
                           {"required", QJsonArray{"yol"}}}));
    EXPECT_EQ(tools[3].toObject(),
              (QJsonObject{{"type", "web_search_20250305"}, {"name", "web_search"}, {"max_uses", 2}}));

    // The question as the last message: one text block with the mark.
    EXPECT_EQ(compact(messages(0)),
              compact(QJsonArray{QJsonObject{
                  {"role", "user"},
                  {"content", QJsonArray{QJsonObject{{"type", "text"},
                                                     {"text", "Masamda ne var?"},
                                                     {"cache_control", QJsonObject{{"type", "ephemeral"}}}}}}}}));

    // Step 1: the question back to a plain text, the reply as received, the
    // results in call order; three marks in every request.
    const QJsonArray second = messages(1);
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[0].toObject().value("content").toString(), "Masamda ne var?");
    EXPECT_EQ(second[1].toObject().value("content").toArray(),
              QJsonDocument::fromJson(fake.exchanges[0].reply.body).object().value("content").toArray());
    const QJsonArray results = last(second).value("content").toArray();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].toObject().value("tool_use_id").toString(), "t1");
    EXPECT_EQ(results[0].toObject().value("content").toArray(),
              (QJsonArray{QJsonObject{{"type", "text"}, {"text", "bir tamam"}}}));
    EXPECT_EQ(results[1].toObject().value("tool_use_id").toString(), "t2");
    EXPECT_TRUE(results[1].toObject().contains("cache_control"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cacheMarks(body(i)), 3) << "request " << i;
    EXPECT_EQ(messages(2).size(), 5);

    EXPECT_EQ(activity, (QStringList{"bir", "iki", "uc"}));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0].second, (QJsonObject{{"yol", "a.txt"}}));
    EXPECT_EQ(logLines.first(), "SORU [claude]: Masamda ne var? [ekli gorsel: 0]");
    EXPECT_TRUE(logLines.contains(R"(ARAC bir {"yol":"a.txt"} -> bir tamam [gorsel: 0])"));
    EXPECT_EQ(logLines.last(), "CEVAP: ab");

    // The stored conversation never carries a cache mark.
    EXPECT_EQ(brain->history().size(), 6);
    EXPECT_FALSE(compact(brain->history()).contains("cache_control"));
}

TEST_F(MessagesStep, TheBuiltInServiceGetsItsOwnHeadersAndNoKey)
{
    useService();
    AIServer::setUrl(fake.base() + "/");
    raw(settings()).set(AIKeys::workspaceKey, QStringLiteral("ws-1"));
    keys[AIKeys::claudeAccount] = QStringLiteral("sk-ant-test");
    brain->feature = QStringLiteral("finans");
    fake.queue(FakeProvider::message({FakeProvider::text("Merhaba.")}, "end_turn"));

    EXPECT_EQ(ask("Selam").text, "Merhaba.");
    const FakeProvider::Exchange& sent = fake.exchanges.value(0);
    EXPECT_EQ(sent.path, "/v1/messages");
    EXPECT_EQ(sent.header("x-zumbak-lang"), "en");
    EXPECT_EQ(sent.header("x-nomlet-feature"), "finans");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    for (const char* absent : {"x-api-key", "anthropic-version", "anthropic-workspace-id", "authorization"})
        EXPECT_FALSE(sent.has(absent)) << absent;
    EXPECT_EQ(logLines.first(), "SORU [zumbak]: Selam [ekli gorsel: 0]");
}

TEST_F(MessagesStep, ARejectedWebSearchIsSentAgainWithoutIt)
{
    useClaude();
    brain->tools = {textTool("bir")};
    const QString refusal = QStringLiteral("web_search is not enabled for this organization");
    fake.queue(FakeProvider::messagesError(400, "invalid_request_error", refusal));
    fake.queue(FakeProvider::message({FakeProvider::text("Aramadan söylüyorum.")}, "end_turn"));

    const Brain::Answer answer = ask("Hava nasıl?");
    EXPECT_EQ(answer.text, "Aramadan söylüyorum.");
    ASSERT_EQ(fake.exchanges.size(), 2);
    EXPECT_EQ(last(body(0).value("tools").toArray()).value("name").toString(), "web_search");
    const QJsonArray again = body(1).value("tools").toArray();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].toObject().value("name").toString(), "bir");
    EXPECT_TRUE(again[0].toObject().contains("cache_control"));
    EXPECT_TRUE(logLines.contains("web aramasi kapali, onsuz deneniyor: " + refusal));
    EXPECT_FALSE(logged("HATA"));
    EXPECT_TRUE(Brain::searchDisabled);
    EXPECT_FALSE(Brain::hasWebSearch(Defaults::standard()));

    // Without the search in the request a second such refusal is an error.
    fake.queue(FakeProvider::messagesError(400, "invalid_request_error", refusal));
    const Brain::Answer failed = ask("Yine?");
    EXPECT_EQ(failed.error(), refusal);
    EXPECT_EQ(fake.exchanges.size(), 3);
}

TEST_F(MessagesStep, BusyRepliesAreTriedAgainAfterTwoAndAHalfAndFiveSeconds)
{
    useClaude();
    const auto busy = FakeProvider::messagesError(503, "overloaded_error", "Overloaded");
    fake.queue(busy);
    fake.queue(busy);
    fake.queue(FakeProvider::message({FakeProvider::text("Sonunda.")}, "end_turn"));

    auto asked = start("Merhaba");
    for (const int sent : {1, 2}) {
        ASSERT_TRUE(fake.waitForRequests(sent));
        ASSERT_TRUE(waitFor([&] { return timers.pending() == QStringList{"ai.retry"}; }));
        const int wait = sent * 2500;
        timers.advance(wait - 1);
        spin(50);
        EXPECT_EQ(fake.exchanges.size(), sent) << "sent again before " << wait << " ms";
        timers.advance(1);
    }
    ASSERT_TRUE(waitFor([&] { return asked->calls == 1; }));
    EXPECT_EQ(asked->answer.text, "Sonunda.");
    EXPECT_EQ(fake.exchanges.size(), 3);
    EXPECT_EQ(body(2), body(0));
    EXPECT_EQ(logLines.count("GECICI HATA 503, tekrar deneniyor"), 2);
}

TEST_F(MessagesStep, ThreeBusyRepliesInHtmlFailAsUnreadable)
{
    useClaude();
    const QByteArray page = "<html><head><title>503</title></head><body>Service Unavailable</body></html>";
    for (int i = 0; i < 3; ++i)
        fake.queue(FakeProvider::raw(503, page, "text/html"));

    auto asked = start("Merhaba");
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(fake.waitForRequests(i));
        ASSERT_TRUE(waitFor([&] { return !timers.pending().isEmpty(); }));
        timers.advance(i * 2500);
    }
    ASSERT_TRUE(waitFor([&] { return asked->calls == 1; }));
    EXPECT_EQ(fake.exchanges.size(), 3);
    EXPECT_EQ(asked->answer.error(), "The AI service isn't answering right now (503). Try again in a moment?");
    EXPECT_EQ(asked->answer.failure->kind, Brain::Failure::Kind::api);
    EXPECT_TRUE(logLines.contains("OKUNAMAYAN CEVAP 503: " + QString::fromLatin1(page)));
    EXPECT_TRUE(brain->history().isEmpty());
}

TEST_F(MessagesStep, ErrorRepliesFailWithTheProvidersWords)
{
    useClaude();
    const struct {
        int status;
        QByteArray body;
        QString error;
    } cases[] = {
        {400, R"({"type":"error","error":{"type":"invalid_request_error","message":"kötü istek"}})", "kötü istek"},
        {400, R"({"error":"düz metin"})", "düz metin"},
        {400, R"({"error":5})", "Unknown error."},
        {400, R"({"error":{"type":"x"}})", "Unknown error."},
        // Without the usual error member, a refusal still is one.
        {404, R"({"message":"Not Found"})", "Not Found"},
        {401, R"({})", "The AI service isn't answering right now (401). Try again in a moment?"},
    };
    for (const auto& c : cases) {
        fake.queue(FakeProvider::raw(c.status, c.body, "application/json"));
        const qsizetype before = fake.exchanges.size();
        const Brain::Answer answer = ask("Soru");
        EXPECT_EQ(answer.error(), c.error) << c.body.toStdString();
        EXPECT_EQ(fake.exchanges.size(), before + 1) << "no retry for " << c.status;
        EXPECT_EQ(logLines.last(), "HATA: " + c.error);
        EXPECT_TRUE(brain->history().isEmpty());
    }
}

TEST_F(MessagesStep, APausedTurnIsSentBackToBeContinued)
{
    useClaude();
    fake.queue(FakeProvider::message({FakeProvider::serverToolUse("srvtoolu_1", "İstanbul hava"),
                                      FakeProvider::searchResult("srvtoolu_1", "Hava", "https://hava.example/ist")},
                                     "pause_turn"));
    fake.queue(FakeProvider::message({FakeProvider::text("Güneşli.")}, "end_turn"));

    EXPECT_EQ(ask("İstanbul'da hava?").text, "Güneşli.");
    ASSERT_EQ(fake.exchanges.size(), 2);
    const QJsonArray sent = messages(1);
    ASSERT_EQ(sent.size(), 2);
    const QJsonArray paused = last(sent).value("content").toArray();
    EXPECT_EQ(last(sent).value("role").toString(), "assistant");
    ASSERT_EQ(paused.size(), 2);
    EXPECT_EQ(paused[0].toObject().value("type").toString(), "server_tool_use");
    EXPECT_TRUE(paused[1].toObject().contains("cache_control"));
}

TEST_F(MessagesStep, HowATurnEnds)
{
    useClaude();
    const struct {
        FakeProvider::Reply reply;
        QString answer;
    } cases[] = {
        {FakeProvider::message({FakeProvider::text("a"), FakeProvider::text("b")}, "end_turn"), "ab"},
        {FakeProvider::message({FakeProvider::text("Yarım")}, "max_tokens"), "Yarım\n\n" + kNote},
        // A tool_use stop without a tool_use block ends the turn.
        {FakeProvider::message({FakeProvider::text("Bitti.")}, "tool_use"), "Bitti."},
    };
    for (const auto& c : cases) {
        fake.queue(c.reply);
        const qsizetype before = fake.exchanges.size();
        const Brain::Answer answer = ask("Soru");
        EXPECT_TRUE(answer.ok());
        EXPECT_EQ(answer.text, c.answer);
        EXPECT_EQ(fake.exchanges.size(), before + 1);
        EXPECT_EQ(last(brain->history()).value("role").toString(), "assistant");
    }
}

// The Messages API refuses an assistant turn without content: an empty reply
// is answered with the empty text and never sent back.
TEST_F(MessagesStep, AnEmptyReplyIsLeftOutOfTheConversation)
{
    useClaude();
    for (const FakeProvider::Reply& empty :
         {FakeProvider::json({{"id", "msg_x"}}), FakeProvider::message({}, "end_turn")}) {
        brain->reset();
        fake.queue(empty);
        const Brain::Answer answer = ask("Soru");
        EXPECT_TRUE(answer.ok());
        EXPECT_EQ(answer.text, "");
        EXPECT_EQ(brain->history().size(), 1);
        fake.queue(FakeProvider::message({FakeProvider::text("Tamam.")}, "end_turn"));
        EXPECT_EQ(ask("Yine").text, "Tamam.");
        for (const QJsonValue& message : messages(int(fake.exchanges.size()) - 1)) {
            const QJsonValue content = message.toObject().value("content");
            EXPECT_FALSE(content.isArray() && content.toArray().isEmpty()) << compact(message).toStdString();
        }
    }
}

TEST_F(MessagesStep, TheStepLimitAnswersOpenCallsAndTheNextQuestionCarriesThem)
{
    useClaude();
    brain->tools = {textTool("bir")};
    int n = 0;
    fake.fallback = [&n](const FakeProvider::Exchange&) {
        ++n;
        return FakeProvider::message({FakeProvider::text("Devam ediyorum."), FakeProvider::toolUse(QStringLiteral("t%1").arg(n), "bir")},
                                     "tool_use");
    };
    const Brain::Answer answer = ask("Sonsuza dek");
    EXPECT_EQ(answer.text, "Devam ediyorum.\n\n" + kNote);
    EXPECT_EQ(fake.exchanges.size(), Brain::maxRounds + 1);
    EXPECT_EQ(activity.size(), Brain::maxRounds);

    const QJsonArray history = brain->history();
    const QJsonObject skipped = history.at(history.size() - 2).toObject();
    EXPECT_EQ(compact(skipped), compact(QJsonObject{{"role", "user"},
                                                    {"content", QJsonArray{QJsonObject{{"type", "tool_result"},
                                                                                       {"tool_use_id", "t26"},
                                                                                       {"content", "Atlandı (adım sınırı)."}}}}}));
    EXPECT_EQ(compact(last(history)),
              compact(QJsonObject{{"role", "assistant"},
                                  {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "(Burada durdum.)"}}}}}));

    fake.fallback = {};
    fake.queue(FakeProvider::message({FakeProvider::text("Tamam.")}, "end_turn"));
    EXPECT_EQ(ask("Devam").text, "Tamam.");
    const QJsonArray next = messages(Brain::maxRounds + 1);
    ASSERT_GE(next.size(), 3);
    EXPECT_EQ(next.at(next.size() - 3).toObject(), skipped);
    EXPECT_EQ(next.at(next.size() - 2).toObject().value("role").toString(), "assistant");
    EXPECT_EQ(last(next).value("content").toArray().first().toObject().value("text").toString(), "Devam");
}

TEST_F(MessagesStep, StoppingDropsWhatComesLate)
{
    useClaude();
    std::function<void()> finishTool;
    brain->tools = {Brain::Tool::slow("yavas", "Yavaş araç", {}, {}, [&](const QJsonObject&, Brain::Reply reply) {
        finishTool = [reply] { reply(Brain::Output{QStringLiteral("geç kaldım"), {}}); };
    })};

    // While a tool runs.
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "yavas")}, "tool_use"));
    auto asked = start("Bekle");
    ASSERT_TRUE(waitFor([&] { return bool(finishTool); }));
    logLines.clear();
    brain->cancel();
    EXPECT_EQ(asked->calls, 1);
    EXPECT_EQ(asked->answer.error(), "Stopped.");
    EXPECT_EQ(logLines, QStringList{"DURDURULDU"});
    EXPECT_TRUE(brain->history().isEmpty());
    finishTool();
    spin(50);
    EXPECT_EQ(asked->calls, 1);
    EXPECT_EQ(logLines, QStringList{"DURDURULDU"});
    EXPECT_EQ(fake.exchanges.size(), 1);

    // While the provider thinks: its late reply is dropped.
    FakeProvider::Reply held = FakeProvider::message({FakeProvider::text("Çok geç")}, "end_turn");
    held.hold = true;
    fake.queue(held);
    auto second = start("Bekle");
    ASSERT_TRUE(fake.waitForRequests(2));
    brain->cancel();
    fake.release();
    spin(100);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->answer.error(), "Stopped.");
    EXPECT_FALSE(logged("CEVAP"));

    // Nothing to stop: nothing happens.
    logLines.clear();
    brain->cancel();
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(MessagesStep, ResettingOrAskingAgainStopsTheRunningQuestion)
{
    useClaude();
    FakeProvider::Reply held = FakeProvider::message({FakeProvider::text("Geç")}, "end_turn");
    held.hold = true;
    fake.queue(held);
    fake.queue(held);
    fake.queue(FakeProvider::message({FakeProvider::text("Yeni cevap")}, "end_turn"));

    auto first = start("Bir");
    ASSERT_TRUE(fake.waitForRequests(1));
    brain->reset();
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->answer.error(), "Stopped.");
    EXPECT_TRUE(brain->history().isEmpty());

    auto second = start("İki");
    ASSERT_TRUE(fake.waitForRequests(2));
    auto third = start("Üç");
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->answer.error(), "Stopped.");
    fake.release();
    ASSERT_TRUE(waitFor([&] { return third->calls == 1; }));
    EXPECT_EQ(third->answer.text, "Yeni cevap");
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(messages(2).size(), 1);
}

TEST_F(MessagesStep, TheHistoryStartsAfreshAfterHalfAnHourAndOnAnotherProvider)
{
    useClaude();
    const auto reply = FakeProvider::message({FakeProvider::text("Tamam.")}, "end_turn");
    for (int i = 0; i < 4; ++i)
        fake.queue(reply);

    ask("Bir");
    EXPECT_EQ(messages(0).size(), 1);
    clockMs += 1799'000;
    ask("İki");
    EXPECT_EQ(messages(1).size(), 3);
    clockMs += 1801'000;
    ask("Üç");
    EXPECT_EQ(messages(2).size(), 1);

    useService();
    ask("Dört");
    EXPECT_EQ(messages(3).size(), 1);
    EXPECT_TRUE(fake.exchanges[3].has("x-zumbak-lang"));
}

TEST_F(MessagesStep, TheFormatStaysForTheWholeQuestion)
{
    useClaude();
    brain->tools = {Brain::Tool("degistir", "Sağlayıcıyı değiştirir", [this](const QJsonObject&) {
        useCompatible(fake.base() + "/v1");
        return QStringLiteral("değişti");
    })};
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "degistir")}, "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::text("Bitti.")}, "end_turn"));

    EXPECT_EQ(ask("Değiştir").text, "Bitti.");
    ASSERT_EQ(fake.exchanges.size(), 2);
    EXPECT_EQ(fake.exchanges[1].path, "/v1/messages");
    EXPECT_EQ(body(1).value("max_tokens").toInt(), 16000);
}

TEST_F(MessagesStep, PicturesGoOnlyWithTheQuestionThatBroughtThem)
{
    useClaude();
    brain->tools = {Brain::Tool::looking("ekran", "Ekrana bakar", {}, {}, [](const QJsonObject&) {
        return Brain::Output{QStringLiteral("Ekran bu."), {picture(Qt::gray)}};
    })};
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "ekran")}, "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::text("Gördüm.")}, "end_turn"));
    fake.queue(FakeProvider::message({FakeProvider::text("Hatırlıyorum.")}, "end_turn"));

    const Brain::Image attached = picture();
    EXPECT_EQ(ask("Bunlara bak", {attached, attached}).text, "Gördüm.");
    EXPECT_EQ(logLines.first(), "SORU [claude]: Bunlara bak [ekli gorsel: 2]");
    const QJsonArray question = messages(0).first().toObject().value("content").toArray();
    ASSERT_EQ(question.size(), 3);
    EXPECT_EQ(question[0].toObject(),
              (QJsonObject{{"type", "image"},
                           {"source", QJsonObject{{"type", "base64"}, {"media_type", "image/png"}, {"data", attached.base64}}}}));
    EXPECT_EQ(question[2].toObject().value("text").toString(), "Bunlara bak");
    const QJsonArray result = last(messages(1)).value("content").toArray().first().toObject().value("content").toArray();
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[1].toObject().value("type").toString(), "image");

    EXPECT_EQ(ask("Ne gördün?").text, "Hatırlıyorum.");
    const QString later = compact(messages(2));
    EXPECT_FALSE(later.contains("\"image\"")) << later.toStdString();
    EXPECT_EQ(later.count("(daha önce bakılan bir görsel)"), 3);
}

TEST_F(MessagesStep, ToolAnswersTheModelSees)
{
    useClaude();
    brain->tools = {
        textTool("bos", ""),
        Brain::Tool::looking("resimler", "İki resim", {}, {}, [](const QJsonObject&) {
            return Brain::Output{{}, {picture(), picture(Qt::black)}};
        }),
        textTool("bos", "ikinci bos kazanmaz"),
    };
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "yok"), FakeProvider::toolUse("t2", "bos"),
                                      FakeProvider::toolUse("t3", "resimler")},
                                     "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::text("Tamam.")}, "end_turn"));

    EXPECT_EQ(ask("Dene").text, "Tamam.");
    const QJsonArray results = last(messages(1)).value("content").toArray();
    ASSERT_EQ(results.size(), 3);
    const auto firstText = [&](int i) {
        return results[i].toObject().value("content").toArray().first().toObject().value("text").toString();
    };
    EXPECT_EQ(firstText(0), "Bilinmeyen araç: yok");
    EXPECT_EQ(firstText(1), "Tamam.");
    EXPECT_EQ(firstText(2), "Görseller eklendi.");
    const QJsonArray pictures = results[2].toObject().value("content").toArray();
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[1].toObject().value("type").toString(), "image");
    EXPECT_EQ(pictures[2].toObject().value("type").toString(), "image");
    EXPECT_EQ(activity, (QStringList{"yok", "bos", "resimler"}));
}

TEST_F(MessagesStep, NotReadyFailsAtOnceWithoutALogLine)
{
    const auto refused = [this] {
        auto asked = start("Merhaba");
        EXPECT_EQ(asked->calls, 1) << "not at once";
        EXPECT_EQ(asked->answer.failure->kind, Brain::Failure::Kind::noKey);
        EXPECT_EQ(asked->answer.error(), "AI settings are incomplete.");
        return asked->calls == 1;
    };
    // The build switch off, a key or not.
    useClaude();
    brain = makeBrain(fake.url("/v1/messages"), false);
    EXPECT_FALSE(Brain::isReady(Defaults::standard(), false));
    EXPECT_TRUE(refused());
    brain = makeBrain(fake.url("/v1/messages"));

    keys.clear();
    EXPECT_TRUE(refused());
    useCompatible(fake.base(), QString());
    EXPECT_TRUE(refused());
    useService();
    AIServer::setUrl(QString());
    EXPECT_TRUE(refused());
    EXPECT_TRUE(logLines.isEmpty());
    EXPECT_TRUE(fake.exchanges.isEmpty());
}

TEST_F(MessagesStep, ALostConnectionIsTriedAgainARefusedOrSilentOneIsNot)
{
    useClaude();
    FakeProvider::Reply lost;
    lost.drop = true;
    fake.queue(lost);
    fake.queue(FakeProvider::message({FakeProvider::text("Buradayım.")}, "end_turn"));
    auto asked = start("Orada mısın?");
    ASSERT_TRUE(waitFor([&] { return !timers.pending().isEmpty(); }));
    EXPECT_TRUE(logLines.contains("GECICI HATA 0, tekrar deneniyor"));
    timers.advance(2500);
    ASSERT_TRUE(waitFor([&] { return asked->calls == 1; }));
    EXPECT_EQ(asked->answer.text, "Buradayım.");

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    brain = makeBrain(QUrl(QStringLiteral("http://127.0.0.1:%1/v1/messages").arg(port)));
    const Brain::Answer refused = ask("Orada mısın?");
    EXPECT_EQ(refused.failure->kind, Brain::Failure::Kind::network);
    EXPECT_TRUE(refused.error().startsWith("Couldn't connect: ")) << refused.error().toStdString();
    EXPECT_TRUE(timers.pending().isEmpty());

    // Silence past the time limit is no lost connection: no retry.
    Brain::Setup setup;
    setup.ai = true;
    setup.timers = &timers;
    setup.messagesEndpoint = fake.url("/v1/messages");
    setup.timeoutMs = 300;
    brain = std::make_unique<Brain>(shield, Defaults::standard(), setup);
    FakeProvider::Reply silent = FakeProvider::message({FakeProvider::text("Çok geç.")}, "end_turn");
    silent.hold = true;
    fake.queue(silent);
    const qsizetype before = fake.exchanges.size();
    const Brain::Answer timedOut = ask("Orada mısın?");
    EXPECT_EQ(timedOut.failure->kind, Brain::Failure::Kind::network);
    EXPECT_TRUE(timedOut.error().startsWith("Couldn't connect: ")) << timedOut.error().toStdString();
    EXPECT_EQ(fake.exchanges.size(), before + 1);
    EXPECT_TRUE(timers.pending().isEmpty());
}

// Qt sends a request again by itself when its connection closes before the
// first byte of an answer; a question must go out once per counted try.
TEST_F(MessagesStep, AConnectionThatClosesAfterTheBodyIsTriedOnlyTheCountedTimes)
{
    useClaude();
    FakeProvider::Reply hangUp;
    hangUp.hangUp = true;
    for (int i = 0; i < 3; ++i)
        fake.queue(hangUp);
    auto asked = start("Orada mısın?");
    for (int retry = 1; retry <= 2; ++retry) {
        ASSERT_TRUE(waitFor([&] { return !timers.pending().isEmpty(); }));
        EXPECT_EQ(fake.exchanges.size(), retry);
        timers.advance(retry * 2500);
    }
    ASSERT_TRUE(waitFor([&] { return asked->calls == 1; }));
    spin(300);
    EXPECT_EQ(fake.exchanges.size(), 3);
    EXPECT_EQ(asked->answer.failure->kind, Brain::Failure::Kind::network);
    EXPECT_EQ(logLines.filter("GECICI HATA 0").size(), 2);

    // One lost try, then an answer: two requests in all.
    fake.exchanges.clear();
    fake.queue(hangUp);
    fake.queue(FakeProvider::message({FakeProvider::text("Buradayım.")}, "end_turn"));
    asked = start("Orada mısın?");
    ASSERT_TRUE(waitFor([&] { return !timers.pending().isEmpty(); }));
    timers.advance(2500);
    ASSERT_TRUE(waitFor([&] { return asked->calls == 1; }));
    EXPECT_EQ(asked->answer.text, "Buradayım.");
    EXPECT_EQ(fake.exchanges.size(), 2);
}

// An answer that drips (never silent for long) or floods is bounded as a
// whole, and the user reads why in the interface language.
TEST_F(MessagesStep, AnAnswerThatDripsOrFloodsIsCutWithItsOwnText)
{
    useClaude();
    Brain::Setup setup;
    setup.ai = true;
    setup.timers = &timers;
    setup.messagesEndpoint = fake.url("/v1/messages");
    setup.maxAnswerBytes = 4096;
    const QByteArray big = QJsonDocument(QJsonObject{{"id", QString(8000, 'x')}}).toJson(QJsonDocument::Compact);
    struct Case {
        const char* what;
        FakeProvider::Reply reply;
        const char* lang;
        QString error;
        // Long enough for the request to arrive on a busy machine; the drip
        // (8 s in all) and the silence outlast it.
        int timeoutMs;
    };
    FakeProvider::Reply drip = FakeProvider::message({FakeProvider::text(QString(400, 'a'))}, "end_turn");
    drip.dripMs = 20;
    FakeProvider::Reply silent = FakeProvider::message({FakeProvider::text("Çok geç.")}, "end_turn");
    silent.hold = true;
    FakeProvider::Reply flood = FakeProvider::raw(200, big, "application/json");
    FakeProvider::Reply flowing = flood;
    flowing.chunked = true; // no length declared: only the bytes tell
    const Case cases[] = {
        {"drip", drip, "en", "Couldn't connect: The request timed out.", 3000},
        {"silent", silent, "tr", "Bağlantı kurulamadı: İstek zaman aşımına uğradı.", 3000},
        {"declared flood", flood, "en", "The answer is too large to read.", 60000},
        {"flood", flowing, "tr", "Cevap okunamayacak kadar büyük.", 60000},
    };
    for (const Case& c : cases) {
        raw(settings()).set(Lang::key, QString::fromLatin1(c.lang));
        setup.timeoutMs = c.timeoutMs;
        brain = std::make_unique<Brain>(shield, Defaults::standard(), setup);
        fake.queue(c.reply);
        const qsizetype before = fake.exchanges.size();
        QElapsedTimer clock;
        clock.start();
        const Brain::Answer answer = ask("Soru");
        EXPECT_LT(clock.elapsed(), c.timeoutMs + 30000) << c.what; // ends at the time limit, never hangs
        EXPECT_EQ(answer.error(), c.error) << c.what;
        EXPECT_EQ(fake.exchanges.size(), before + 1) << c.what;
        EXPECT_TRUE(timers.pending().isEmpty()) << c.what;
    }
}

// A service that quotes the key back, whole or cut, shows none of it.
TEST_F(MessagesStep, AnErrorNeverShowsAnyPartOfTheKey)
{
    const QString key = QStringLiteral("sk-ant-api03-QWERTYUIOPasdfghjkl1234567890");
    useClaude(key);
    const QStringList quoted = {"Invalid x-api-key: " + key,
                                "Invalid x-api-key: " + key.left(21) + "...",
                                "Key sk-ant-api03-****7890 is disabled (" + key.mid(10, 12) + ")."};
    for (const QString& message : quoted) {
        fake.queue(FakeProvider::messagesError(401, "authentication_error", message));
        const Brain::Answer answer = ask("Soru");
        ASSERT_FALSE(answer.ok());
        for (int i = 0; i + 8 <= key.size(); ++i)
            EXPECT_FALSE(answer.error().contains(key.mid(i, 8))) << answer.error().toStdString();
        EXPECT_TRUE(answer.error().contains("***")) << answer.error().toStdString();
        EXPECT_TRUE(answer.error().startsWith("Invalid x-api-key: ") || answer.error().startsWith("Key "));
        for (const QString& line : logLines)
            EXPECT_FALSE(line.contains(key.left(12))) << line.toStdString();
    }
}

} // namespace
