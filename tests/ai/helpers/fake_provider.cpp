// The fake provider on its own, for the providers' official clients: prints
// its address, then answers each format's requests from a fixed list, built
// as the engine's tests build their replies. Ends when its input closes.

#include "support/FakeProvider.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeProvider fake;

    const QList<FakeProvider::Reply> messages{
        FakeProvider::message({FakeProvider::text("Bakıyorum."), FakeProvider::toolUse("toolu_1", "masaustunu_listele", {{"yol", "~"}})},
                              "tool_use"),
        FakeProvider::message({FakeProvider::serverToolUse("srvtoolu_1", "hava"),
                               FakeProvider::searchResult("srvtoolu_1", "Hava", "https://hava.example/")},
                              "pause_turn"),
        FakeProvider::message({FakeProvider::text("a"), FakeProvider::text("b")}, "end_turn"),
        FakeProvider::messagesError(400, "invalid_request_error", "web_search is not enabled"),
    };
    const QList<FakeProvider::Reply> completions{
        FakeProvider::completion(QJsonValue::Null, {FakeProvider::toolCall("call_1", "masaustunu_listele", R"({"yol":"~"})")}),
        FakeProvider::completion("Masanda iki dosya var."),
        FakeProvider::completionError(404, "model 'yok' not found"),
    };
    int nextMessage = 0;
    int nextCompletion = 0;
    fake.fallback = [&](const FakeProvider::Exchange& exchange) {
        if (exchange.path.endsWith(QLatin1String("/v1/messages")))
            return messages.value(nextMessage++ % messages.size());
        return completions.value(nextCompletion++ % completions.size());
    };

    std::printf("%s\n", qPrintable(fake.base()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    // Never outlives a forgotten run.
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}
