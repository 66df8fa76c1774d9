// Per-step overhead of the chat engine: the time from the provider's reply
// to the engine's next request, with tools that answer at once, so what is
// measured is the engine's own work (reading the reply, running the calls
// through the privacy filter, building and sending the next request) plus
// loopback HTTP on both sides. A question runs all 25 tool steps with the
// chat engine's catalogue size (41 tools) and a system prompt of 6 KB.

#include "ai/AIKeys.h"
#include "ai/Brain.h"
#include "base/Lang.h"
#include "frame/Timers.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "support/FakeProvider.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

QList<Brain::Tool> catalogue()
{
    QList<Brain::Tool> tools;
    const QString result = QString(1000, u'x');
    for (int i = 0; i < 41; ++i)
        tools << Brain::Tool(QStringLiteral("arac_%1").arg(i), QString(300, u'a'),
                             QJsonObject{{"yol", QJsonObject{{"type", "string"}, {"description", "Dosya yolu"}}},
                                         {"ad", QJsonObject{{"type", "string"}, {"description", "Yeni ad"}}},
                                         {"ac", QJsonObject{{"type", "boolean"}, {"description", "Açılsın mı"}}}},
                             QStringList{QStringLiteral("yol")}, [result](const QJsonObject&) { return result; });
    return tools;
}

struct Figures {
    QList<double> gapsMs;
    QList<double> sendingMs; // of those, from the request's first bytes to its last
    QList<double> engineMs;  // the rest: the engine up to its first bytes out
    double firstMs = 0, lastMs = 0;
};

Figures measure(bool messagesFormat, int questions)
{
    FakeProvider fake;
    int n = 0;
    fake.fallback = [&](const FakeProvider::Exchange&) {
        ++n;
        const QString id = QStringLiteral("t%1").arg(n);
        if (messagesFormat)
            return FakeProvider::message({FakeProvider::text("Bakıyorum."), FakeProvider::toolUse(id, "arac_3", {{"yol", "a.txt"}})},
                                         "tool_use");
        return FakeProvider::completion(QJsonValue::Null, {FakeProvider::toolCall(id, "arac_3", R"({"yol":"a.txt"})")});
    };
    Defaults& settings = Defaults::standard();
    raw(settings).set(AIKeys::providerKey, messagesFormat ? QStringLiteral("claude") : QStringLiteral("uyumlu"));
    raw(settings).set(AIKeys::addressKey, fake.base() + "/v1");
    raw(settings).set(AIKeys::modelKey, QStringLiteral("llama3.2"));
    Brain::setKeyReader([](const QString&) { return std::optional<QString>(QStringLiteral("sk-bench")); });

    ManualTimers timers;
    Brain::Setup setup;
    setup.ai = true;
    setup.timers = &timers;
    setup.messagesEndpoint = fake.url(QStringLiteral("/v1/messages"));
    Privacy shield(&settings);
    Brain brain(shield, settings, setup);
    brain.tools = catalogue();
    const QString system = QString(6000, u's');

    Figures figures;
    for (int q = 0; q < questions; ++q) {
        brain.reset();
        const qsizetype from = fake.exchanges.size();
        bool done = false;
        brain.ask(QStringLiteral("Masamı topla"), system, {}, [&](const Brain::Answer&) { done = true; });
        while (!done) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        for (qsizetype i = from + 1; i < fake.exchanges.size(); ++i) {
            const double gap = (fake.exchanges[i].receivedNs - fake.exchanges[i - 1].repliedNs) / 1e6;
            const double sending = (fake.exchanges[i].receivedNs - fake.exchanges[i].startedNs) / 1e6;
            figures.sendingMs << sending;
            figures.engineMs << gap - sending;
            figures.gapsMs << gap;
            if (i == from + 1)
                figures.firstMs += gap / questions;
            if (i == fake.exchanges.size() - 1)
                figures.lastMs += gap / questions;
        }
    }
    return figures;
}

void report(const char* name, Figures figures)
{
    std::sort(figures.gapsMs.begin(), figures.gapsMs.end());
    std::sort(figures.sendingMs.begin(), figures.sendingMs.end());
    std::sort(figures.engineMs.begin(), figures.engineMs.end());
    const auto at = [&](double p) { return figures.gapsMs.at(qsizetype(p * (figures.gapsMs.size() - 1))); };
    std::printf("%-17s steps %3lld  median %.2f ms  p90 %.2f ms  max %.2f ms  first step %.2f ms  25th step %.2f ms\n", name,
                static_cast<long long>(figures.gapsMs.size()), at(0.5), at(0.9), figures.gapsMs.last(), figures.firstMs,
                figures.lastMs);
    const auto line = [name = ""](const char* what, const QList<double>& ms) {
        std::printf("%-17s %s: median %.2f ms  p90 %.2f ms  max %.2f ms\n", name, what, ms.at(ms.size() / 2),
                    ms.at(qsizetype(0.9 * (ms.size() - 1))), ms.last());
    };
    line("the request's own transfer", figures.sendingMs);
    line("the engine up to its first bytes out", figures.engineMs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    TestHome home;
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    measure(true, 1); // warm up
    report("Messages", measure(true, 8));
    report("chat-completions", measure(false, 8));
    return 0;
}
