/*
 * Puts questions to a Brain that is pointed at an OpenAI-compatible chat endpoint, with a scripted
 * fake provider in place of the server. A test queues the replies first, because a question uses
 * them up in order, one for each request; it then checks the answer, the requests the fake
 * recorded, the tool calls that ran, the history and the log. Request numbers count from the start
 * of a test, so a test with several questions has to reckon with the earlier ones. The cases run
 * from a full tool conversation through malformed arguments, replies and errors to the step limit,
 * pictures, bad addresses and the handling of keys.
 */
#include "EngineFixture.h"

namespace {

// Adds nothing to EngineTest; it gives these tests a suite name of their own.
class CompletionsStep : public EngineTest {};

// A local server (Ollama's OpenAI-compatible address) and a hosted one with
// a key: the same endpoint with and without a trailing "/".
TEST_F(CompletionsStep, TwoToolStepsThenTheAnswer)
{
    const struct {
        QString address;
        QString key;
    } cases[] = {
        {"/v1", {}},
        {"/v1/", "sk-test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The fake keeps its exchanges through both cases, so each case counts from here: 0 for
        // the first and 3 for the second, as one case makes three requests.
        const int at = int(fake.exchanges.size());
        received.clear();
        keys.clear();
        brain->reset();
        // The model name is padded with a space and a tab on purpose: the request must carry it
        // trimmed, as "llama3.2".
        useCompatible(fake.base() + c.address, QStringLiteral(" llama3.2\t"), c.key);
        // The order matters, since the checks below take the tools by index. The third one returns
        // a picture beside its text and does not write to `received`.
        brain->tools = {textTool("bir"), textTool("iki"), Brain::Tool::looking("ekran", "Ekrana bakar", {}, {}, [](const QJsonObject&) {
                            return Brain::Output{QStringLiteral("Ekran."), {picture()}};
                        })};
        // A reply that only calls tools has null for its content. Both calls come in one reply, so
        // they belong to one step and are answered together in the next request.
        fake.queue(FakeProvider::completion(QJsonValue::Null, {FakeProvider::toolCall("c1", "bir", R"({"yol":"a.txt"})"),
                                                               FakeProvider::toolCall("c2", "iki", "{}")}));
        fake.queue(FakeProvider::completion(QJsonValue::Null, {FakeProvider::toolCall("c3", "ekran", "{}")}));
        fake.queue(FakeProvider::completion("  Masanda iki dosya var.\n"));

        const Brain::Answer answer = ask("Masamda ne var?");
        ASSERT_TRUE(answer.ok()) << answer.error().toStdString();
        EXPECT_EQ(answer.text, "Masanda iki dosya var.");
        // One request for each queued reply: the two tool steps and the final answer. It is an
        // ASSERT because the indexes up to at + 2 are read below.
        ASSERT_EQ(fake.exchanges.size(), at + 3);
        for (const FakeProvider::Exchange& sent : fake.exchanges.mid(at)) {
            EXPECT_EQ(sent.path, "/v1/chat/completions");
            EXPECT_EQ(sent.header("content-type"), "application/json");
            EXPECT_EQ(sent.header("authorization"), c.key.isEmpty() ? QByteArray() : "Bearer " + c.key.toUtf8());
            // An empty header value would pass the comparison above; this tells a header that is
            // absent from one sent empty.
            EXPECT_EQ(sent.has("authorization"), !c.key.isEmpty());
            EXPECT_FALSE(sent.has("x-api-key"));
        }

        const QJsonObject request = body(at);
        // QJsonObject gives its keys sorted, so the order here is alphabetical whatever order they
        // were inserted in. The exact list also fails when a further field slips into the request.
        EXPECT_EQ(request.keys(), (QStringList{"messages", "model", "tools"}));
        EXPECT_EQ(request.value("model").toString(), "llama3.2");
        EXPECT_EQ(request.value("tools").toArray()[0].toObject(),
                  (QJsonObject{{"type", "function"},
                               {"function", QJsonObject{{"name", "bir"},
                                                        {"description", "Araç bir"},
                                                        {"parameters", Brain::schema(brain->tools[0])}}}}));
        // A tool without parameters still sends a whole schema, with `properties` and `required`
        // present but empty.
        EXPECT_EQ(request.value("tools").toArray()[2].toObject().value("function").toObject().value("parameters").toObject(),
                  (QJsonObject{{"type", "object"}, {"properties", QJsonObject()}, {"required", QJsonArray()}}));
        EXPECT_EQ(messages(at).first().toObject(), (QJsonObject{{"role", "system"}, {"content", "Sen yardımsever bir canavarsın."}}));
        EXPECT_EQ(messages(at).at(1).toObject(), (QJsonObject{{"role", "user"}, {"content", "Masamda ne var?"}}));

        // The calls as received, their answers in call order.
        const QJsonArray second = messages(at + 1);
        // System, user, the assistant's calls and two tool messages make five.
        ASSERT_EQ(second.size(), 5);
        const QJsonObject assistant = second[2].toObject();
        EXPECT_EQ(assistant.value("content").toString(), "");
        // toString() gives an empty string for null as well, so the line above cannot tell them
        // apart. The null content that came in must go back as a real string.
        EXPECT_TRUE(assistant.value("content").isString());
        EXPECT_EQ(assistant.value("tool_calls").toArray(), QJsonDocument::fromJson(fake.exchanges[at].reply.body)
                                                               .object()["choices"][0]["message"]["tool_calls"]
                                                               .toArray());
        EXPECT_EQ(second[3].toObject(), (QJsonObject{{"role", "tool"}, {"tool_call_id", "c1"}, {"content", "bir tamam"}}));
        EXPECT_EQ(second[4].toObject(), (QJsonObject{{"role", "tool"}, {"tool_call_id", "c2"}, {"content", "iki tamam"}}));
        // Only "bir" and "iki" record their calls, so the picture tool's run in the second step
        // leaves this at two.
        ASSERT_EQ(received.size(), 2);
        EXPECT_EQ(received[0].second, (QJsonObject{{"yol", "a.txt"}}));

        // A tool's pictures come after the tool messages, in one user message.
        const QJsonArray third = messages(at + 2);
        // The five messages from before, then the assistant's call c3, its tool message at 6 and
        // the user message with the picture at 7.
        ASSERT_EQ(third.size(), 8);
        EXPECT_EQ(third[6].toObject(), (QJsonObject{{"role", "tool"}, {"tool_call_id", "c3"}, {"content", "Ekran."}}));
        const QJsonArray shown = third[7].toObject().value("content").toArray();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].toObject(), (QJsonObject{{"type", "text"}, {"text", "Aracın döndürdüğü görseller:"}}));
        EXPECT_EQ(shown[1].toObject().value("image_url").toObject().value("url").toString(),
                  "data:image/png;base64," + picture().base64);
        // The log keeps the reply untrimmed: its two leading spaces follow the one after the
        // colon, and its line break is written as " | ". Only the answer's text is trimmed.
        EXPECT_EQ(logLines.last(), "CEVAP:   Masanda iki dosya var. | ");
    }
}

TEST_F(CompletionsStep, ArgumentsAreReadFromTheirJsonText)
{
    useCompatible(fake.base() + "/v1");
    brain->tools = {textTool("bir")};
    // Arguments as an object are no real provider's, and go back as received.
    fake.checked = false;
    QJsonObject asObject = FakeProvider::toolCall("c4", "bir", "{}");
    // Replaces the whole function entry, so that `arguments` is a JSON object where the protocol
    // has a string holding JSON.
    asObject["function"] = QJsonObject{{"name", "bir"}, {"arguments", QJsonObject{{"yol", "x"}}}};
    fake.queue(FakeProvider::completion(QJsonValue::Null, {FakeProvider::toolCall("c1", "bir", R"({"yol":"b.txt","n":2})"),
                                                           FakeProvider::toolCall("c2", "bir", "not json"),
                                                           FakeProvider::toolCall("c3", "bir", "[1,2]"), asObject,
                                                           FakeProvider::toolCall("c5", "", "{}")}));
    fake.queue(FakeProvider::completion("Tamam."));

    EXPECT_EQ(ask("Dene").text, "Tamam.");
    // Five calls but four runs: c5 has an empty name, which matches no tool.
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[0].second, (QJsonObject{{"yol", "b.txt"}, {"n", 2}}));
    // Arguments that cannot be read do not stop the call; the tool runs with none. That holds for
    // text that is not JSON (c2), for JSON that is an array (c3) and for c4, whose "yol" is lost
    // because it did not come as a string.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(received[i].second.isEmpty()) << i;
    // The unknown tool still gets a tool message, the last one of the second request. The text
    // ends after the colon because the name is empty.
    EXPECT_EQ(messages(1).last().toObject().value("content").toString(), "Bilinmeyen araç: ");
}

TEST_F(CompletionsStep, AReplyWithoutAMessageFails)
{
    useCompatible(fake.base() + "/v1");
    // Three ways to lack a message: an empty list of choices, no choices at all, and a message
    // that is a string instead of an object.
    const QJsonObject replies[] = {
        {{"choices", QJsonArray()}},
        {{"id", "x"}},
        {{"choices", QJsonArray{QJsonObject{{"message", "metin"}}}}},
    };
    for (const QJsonObject& reply : replies) {
        fake.queue(FakeProvider::json(reply));
        const Brain::Answer answer = ask("Soru");
        EXPECT_EQ(answer.error(), "The reply had no message.") << compact(reply).toStdString();
        EXPECT_EQ(logLines.last(), "HATA: The reply had no message.");
        // A failed question leaves nothing behind in the history, so each round of the loop starts
        // from an empty conversation.
        EXPECT_TRUE(brain->history().isEmpty());
    }
}

TEST_F(CompletionsStep, AnErrorObjectOrTextIsTheFailure)
{
    useCompatible(fake.base() + "/v1");
    fake.queue(FakeProvider::completionError(404, "model 'llama9' not found"));
    EXPECT_EQ(ask("Soru").error(), "model 'llama9' not found");
    fake.queue(FakeProvider::raw(500, R"({"error":"sunucu çöktü"})", "application/json"));
    // Started without waiting for the answer, because the test has to move the timers on by hand
    // while the question is still open.
    auto asked = start("Soru");
    // The 500 is tried three times in all. Each round queues the next failure before moving the
    // clock, since the advance sets off the next request. The count waited for is 2 and then 3, as
    // the 404 above was the first request; the clock moves by 2500 and then 5000 ms.
    for (int i = 1; i <= 2; ++i) {
        fake.queue(FakeProvider::raw(500, R"({"error":"sunucu çöktü"})", "application/json"));
        ASSERT_TRUE(fake.waitForRequests(1 + i));
        ASSERT_TRUE(waitFor([&] { return !timers.pending().isEmpty(); }));
        timers.advance(i * 2500);
    }
    ASSERT_TRUE(waitFor([&] { return asked->calls == 1; }));
    EXPECT_EQ(asked->answer.error(), "sunucu çöktü");
}

TEST_F(CompletionsStep, TheStepLimitAnswersOpenCalls)
{
    useCompatible(fake.base() + "/v1");
    brain->tools = {textTool("bir")};
    int n = 0;
    // Answers each request with two more calls, so the conversation would never end by itself. The
    // ids carry the request's number: c1a and c1b, then c2a and c2b. The lambda refers to the
    // local `n`, so it must not outlive this test's body.
    fake.fallback = [&n](const FakeProvider::Exchange&) {
        ++n;
        return FakeProvider::completion("Devam.", {FakeProvider::toolCall(QStringLiteral("c%1a").arg(n), "bir", "{}"),
                                                   FakeProvider::toolCall(QStringLiteral("c%1b").arg(n), "bir", "{}")});
    };
    const Brain::Answer answer = ask("Sonsuza dek");
    EXPECT_EQ(answer.text, "Devam.\n\nI hit my step limit. Say \"continue\" and I'll keep going.");
    // The request after the last full round brings calls too, but they are not run: the activity
    // below counts two for each of maxRounds rounds and none for the extra reply.
    EXPECT_EQ(fake.exchanges.size(), Brain::maxRounds + 1);
    EXPECT_EQ(activity.size(), 2 * Brain::maxRounds);

    // Every call has its tool message before the next question.
    const QJsonArray history = brain->history();
    // The ids come from the 26th reply, which is maxRounds + 1, so this line and the next id check
    // change when maxRounds does. The skipped calls are answered all the same, because the
    // protocol refuses a conversation in which a tool call has no tool message.
    EXPECT_EQ(history.at(history.size() - 3).toObject(),
              (QJsonObject{{"role", "tool"}, {"tool_call_id", "c26a"}, {"content", "Atlandı (adım sınırı)."}}));
    EXPECT_EQ(history.at(history.size() - 2).toObject().value("tool_call_id").toString(), "c26b");
    // The closing assistant message keeps the turns in order: the next question follows an
    // assistant's turn and not a tool message.
    EXPECT_EQ(last(history), (QJsonObject{{"role", "assistant"}, {"content", "(Burada durdum.)"}}));

    fake.fallback = {};
    fake.queue(FakeProvider::completion("Tamam."));
    EXPECT_EQ(ask("Devam").text, "Tamam.");
    // Requests 0 to maxRounds belonged to the first question, so this index is the first request
    // of the second one.
    const QJsonArray next = messages(Brain::maxRounds + 1);
    EXPECT_EQ(next.at(next.size() - 2).toObject().value("content").toString(), "(Burada durdum.)");
    EXPECT_EQ(last(next), (QJsonObject{{"role", "user"}, {"content", "Devam"}}));
}

TEST_F(CompletionsStep, PicturesOfTheQuestionAndABadAddress)
{
    useCompatible(fake.base() + "/v1");
    fake.queue(FakeProvider::completion("İki resim."));
    const Brain::Image attached = picture();
    EXPECT_EQ(ask("Bak", {attached, picture(Qt::black)}).text, "İki resim.");
    const QJsonArray content = messages(0).at(1).toObject().value("content").toArray();
    // Two pictures and then the words. For a question the text comes last, while a tool's pictures
    // follow their line of text.
    ASSERT_EQ(content.size(), 3);
    EXPECT_EQ(content[0].toObject(),
              (QJsonObject{{"type", "image_url"},
                           {"image_url", QJsonObject{{"url", "data:image/png;base64," + attached.base64}}}}));
    EXPECT_EQ(content[2].toObject(), (QJsonObject{{"type", "text"}, {"text", "Bak"}}));
    EXPECT_EQ(logLines.first(), "SORU [uyumlu]: Bak [ekli gorsel: 2]");

    // Text that is no address, a scheme other than http or https, and an http address without a
    // host.
    for (const QString address : {"adres değil", "ftp://127.0.0.1/v1", "http:///v1"}) {
        useCompatible(address);
        EXPECT_EQ(ask("Soru").error(), "The AI address is invalid.") << address.toStdString();
    }
    // Still the one request of the question with pictures.
    EXPECT_EQ(fake.exchanges.size(), 1);
}

} // namespace

TEST_F(CompletionsStep, AKeyTravelsOnlyOverHttpsOrToThisComputerAndNeverReachesTheLog)
{
    useCompatible(fake.base() + "/v1", QStringLiteral("m"), QStringLiteral("sk-quoted-99"));
    fake.checked = false;
    // The provider quotes the key back in its error, which is how a key could reach the bubble or
    // the log.
    fake.queue(FakeProvider::completionError(401, "Incorrect API key provided: sk-quoted-99"));
    // No part of a key is ever shown.
    EXPECT_EQ(ask("Soru").error(), "Incorrect API key provided: ***");
    // The masking touches only what is shown and logged; the request itself carries the whole key.
    EXPECT_EQ(fake.exchanges.last().header("authorization"), "Bearer sk-quoted-99");
    EXPECT_EQ(logLines.last(), "HATA: Incorrect API key provided: ***");

    // A plain http address of another computer never gets the key.
    const int sent = fake.exchanges.size();
    useCompatible("http://192.0.2.7/v1", QStringLiteral("m"), QStringLiteral("sk-quoted-99"));
    // Refused with an error of its own and not as an invalid address. Only the beginning is
    // compared, so the rest of the sentence may change.
    EXPECT_TRUE(ask("Soru").error().startsWith("A key is never sent unencrypted"));
    EXPECT_EQ(fake.exchanges.size(), sent);
}
