#include "ai/AIPreset.h"

#include "ai/AIServer.h"
#include "base/Lang.h"

namespace {

AIPreset preset(const QString& id, const QString& title, const QString& name, const QString& kind,
                const QString& address, const QString& model)
{
    return {id, title, [=] {
                AIConnection c;
                c.name = name;
                c.kind = kind;
                c.address = address;
                c.model = model;
                return c;
            }};
}

} // namespace

QList<AIPreset> AIPreset::all()
{
    if (AIServer::locked())
        return {};
    const QString compatible = QStringLiteral("uyumlu");
    return {
        preset("gemini", L("Gemini (bedava)", "Gemini (free)"), "Gemini", compatible,
               "https://generativelanguage.googleapis.com/v1beta/openai", "gemini-3.8-flash"),
        preset("claude", "Claude", "Claude", "claude", {}, "claude-haiku-5-5"),
        preset("openai", "OpenAI", "OpenAI", compatible, "https://api.openai.com/v1", {}),
        preset("openrouter", "OpenRouter", "OpenRouter", compatible, "https://openrouter.ai/api/v1", {}),
        preset("groq", "Groq", "Groq", compatible, "https://api.groq.com/openai/v1", {}),
        preset("ollama", "Ollama", "Ollama", compatible, "http://localhost:11434/v1", {}),
        preset("diger", L("Başka", "Other"), {}, compatible, {}, {}),
    };
}
