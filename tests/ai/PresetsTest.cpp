#include "ai/AIPreset.h"
#include "ai/AIServer.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

class Presets : public HomeTest {
protected:
    void SetUp() override
    {
        m_service = AIServer::url();
        AIServer::setUrl({});
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    }
    void TearDown() override { AIServer::setUrl(m_service); }

private:
    QString m_service;
};

TEST_F(Presets, OfferSevenReadyMadeConnectionsInOrder)
{
    struct Row {
        const char* id;
        const char* title;
        const char* name;
        const char* kind;
        const char* address;
        const char* model;
    };
    const QList<Row> rows{
        {"gemini", "Gemini (free)", "Gemini", "uyumlu", "https://generativelanguage.googleapis.com/v1beta/openai",
         "gemini-3.8-flash"},
        {"claude", "Claude", "Claude", "claude", "", "claude-haiku-5-5"},
        {"openai", "OpenAI", "OpenAI", "uyumlu", "https://api.openai.com/v1", ""},
        {"openrouter", "OpenRouter", "OpenRouter", "uyumlu", "https://openrouter.ai/api/v1", ""},
        {"groq", "Groq", "Groq", "uyumlu", "https://api.groq.com/openai/v1", ""},
        {"ollama", "Ollama", "Ollama", "uyumlu", "http://localhost:11434/v1", ""},
        {"diger", "Other", "", "uyumlu", "", ""},
    };
    const QList<AIPreset> all = AIPreset::all();
    ASSERT_EQ(all.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows.at(i);
        const AIConnection a = all.at(i).make();
        const AIConnection b = all.at(i).make();
        EXPECT_EQ(all.at(i).id, r.id);
        EXPECT_EQ(all.at(i).title, r.title);
        EXPECT_EQ(a.name, r.name) << r.id;
        EXPECT_EQ(a.kind, r.kind) << r.id;
        EXPECT_EQ(a.address, r.address) << r.id;
        EXPECT_EQ(a.model, r.model) << r.id;
        EXPECT_EQ(a.status, "bilinmiyor");
        EXPECT_TRUE(a.keyAccount.isEmpty() && a.workspace.isEmpty() && a.detail.isEmpty() && !a.checked);
        // A new id each time, all else equal.
        EXPECT_NE(a.id, b.id);
        AIConnection same = b;
        same.id = a.id;
        EXPECT_EQ(same, a);
    }
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(AIPreset::all().first().title, "Gemini (bedava)");
    EXPECT_EQ(AIPreset::all().last().title, "Başka");
}

TEST_F(Presets, HintFollowsKindThenAddress)
{
    struct Case {
        const char* kind;
        const char* address;
        const char* starts;
    };
    for (const Case& c : {
             Case{"zumbak", "https://api.groq.com", "No key needed. Web search works too."},
             Case{"claude", "http://localhost:11434/v1", "Get a key at console.anthropic.com"},
             Case{"uyumlu", "https://generativelanguage.googleapis.com/v1beta/openai", "Free: sign in at aistudio"},
             Case{"uyumlu", "http://localhost:11434/v1", "Ollama must be running"},
             Case{"uyumlu", "https://openrouter.ai/api/v1", "Get a key at openrouter.ai"},
             Case{"uyumlu", "HTTPS://API.GROQ.COM/OPENAI/V1", "Get a key at console.groq.com"},
             Case{"uyumlu", "https://api.openai.com/v1", "Get a key at platform.openai.com"},
             Case{"uyumlu", "", "Any service with an OpenAI-compatible API works."},
             Case{"uyumlu", "https://example.org/v1", "Any service with an OpenAI-compatible API works."},
         }) {
        AIConnection conn;
        conn.kind = c.kind;
        conn.address = c.address;
        EXPECT_TRUE(conn.hint().startsWith(QLatin1String(c.starts))) << c.kind << " " << c.address << ": "
                                                                     << conn.hint().toStdString();
    }
    AIConnection gemini = AIPreset::all().first().make();
    EXPECT_TRUE(gemini.hint().contains("click \"Get API key\" and paste it here."));
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_TRUE(gemini.hint().startsWith("Bedava: aistudio.google.com adresinde"));
}

TEST_F(Presets, NoneWhileTheBuiltInServiceIsConfigured)
{
    AIServer::setUrl("https://service.example");
    EXPECT_TRUE(AIPreset::all().isEmpty());
}
