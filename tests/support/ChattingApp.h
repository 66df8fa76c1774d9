#pragma once

// The composed program with its own AI service answered by a fake provider
// on loopback, in English, past the first run, at a fixed morning. Only the
// app's tests include this: it needs the whole program.

#include "chat/Chat.h"
#include "frame/views/FrameParts.h"
#include "platform/Defaults.h"

#include "support/FakeAIService.h"
#include "support/LaunchedApp.h"
#include "support/WidgetTestMain.h"

#include <QJsonArray>

class ChattingApp : public LaunchedApp {
protected:
    void SetUp() override
    {
        pastFirstRun();
        FakeAIService::choose();
        fake.fallback = [](const FakeProvider::Exchange&) {
            return FakeProvider::message({FakeProvider::text("Tamam.")}, "end_turn");
        };
        at(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 30)));
    }
    void start()
    {
        build();
        delegate->frame().setAskCard({}, {}, {});
        launch();
    }
    Chat& chat() { return delegate->frame().services().get<Chat>(); }
    // The engine's work runs on the event loop: give it time, then say how
    // many requests came in.
    qsizetype settled(int ms = 1500)
    {
        waitFor([&] { return false; }, ms);
        waitFor([&] { return !chat().busy(); }, 60000);
        return fake.exchanges.size();
    }
    // How many requests came in once `expected` did (or a minute passed), the
    // work settled and a request too many had time to show: a busy machine
    // may take long to send them.
    qsizetype requests(qsizetype expected, int ms = 1500)
    {
        waitFor([&] { return fake.exchanges.size() >= expected; }, 60000);
        return settled(ms);
    }
    // The text the last message of a request ends with.
    static QString userText(const FakeProvider::Exchange& exchange)
    {
        const QJsonArray content =
            exchange.json().value("messages").toArray().last().toObject().value("content").toArray();
        return content.last().toObject().value("text").toString();
    }

    FakeAIService service;
    FakeProvider& fake = service.fake;
};
