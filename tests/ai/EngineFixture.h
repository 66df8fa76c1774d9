#pragma once

#include "ai/AIKeys.h"
#include "ai/AIServer.h"
#include "ai/Brain.h"
#include "base/Lang.h"
#include "frame/Timers.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "support/FakeProvider.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"

#include "../privacy/PrivacyFixtures.h"
#include "support/SettingsTestDoor.h"

#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

// Runs the event loop for `ms`.
inline void spin(int ms)
{
    waitFor([] { return false; }, ms);
}

// A small real picture, as a tool or the user would hand it over.
inline Brain::Image picture(Qt::GlobalColor color = Qt::white)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return {QStringLiteral("image/png"), QString::fromLatin1(PrivacyFixtures::png(image).toBase64())};
}

// How often a question's completion ran, and with what.
struct Asked {
    int calls = 0;
    Brain::Answer answer;
};

// An engine in a private home, talking to a fake provider on loopback, with
// a clock and retry timers that only move when the test says so.
class EngineTest : public HomeTest {
protected:
    void SetUp() override
    {
        Brain::searchDisabled = false;
        Brain::setKeyReader([this](const QString& account) -> std::optional<QString> {
            if (!keys.contains(account))
                return std::nullopt;
            return keys.value(account);
        });
        m_savedService = AIServer::url();
        AIServer::setUrl(fake.base());
        raw(settings()).set(Lang::key, QStringLiteral("en"));
        brain = makeBrain(fake.url(QStringLiteral("/v1/messages")));
    }

    void TearDown() override
    {
        brain.reset();
        Brain::setKeyReader({});
        AIServer::setUrl(m_savedService);
        Brain::searchDisabled = false;
    }

    std::unique_ptr<Brain> makeBrain(const QUrl& endpoint, bool ai = true)
    {
        Brain::Setup setup;
        setup.ai = ai;
        setup.timers = &timers;
        setup.nowMs = [this] { return clockMs; };
        setup.messagesEndpoint = endpoint;
        auto engine = std::make_unique<Brain>(shield, Defaults::standard(), setup);
        engine->log = [this](const QString& line) { logLines << line; };
        engine->onActivity = [this](const QString& name) { activity << name; };
        return engine;
    }

    static Defaults& settings() { return Defaults::standard(); }

    void useClaude(const QString& key = QStringLiteral("sk-ant-test"))
    {
        raw(settings()).set(AIKeys::providerKey, QStringLiteral("claude"));
        keys[AIKeys::claudeAccount] = key;
    }
    void useCompatible(const QString& address, const QString& model = QStringLiteral("llama3.2"),
                       const QString& key = {})
    {
        raw(settings()).set(AIKeys::providerKey, QStringLiteral("uyumlu"));
        raw(settings()).set(AIKeys::addressKey, address);
        raw(settings()).set(AIKeys::modelKey, model);
        if (!key.isEmpty())
            keys[AIKeys::otherAccount] = key;
    }
    void useService() { raw(settings()).set(AIKeys::providerKey, QStringLiteral("zumbak")); }

    // Starts a question; the result fills in as the loop runs.
    std::shared_ptr<Asked> start(const QString& text, const QList<Brain::Image>& images = {},
                                 const QString& system = QStringLiteral("Sen yardımsever bir canavarsın."))
    {
        auto asked = std::make_shared<Asked>();
        brain->ask(text, system, images, [asked](const Brain::Answer& answer) {
            ++asked->calls;
            asked->answer = answer;
        });
        return asked;
    }

    // Asks and runs the loop until the answer is in. Every tool result
    // passes the privacy filter, which reads pictures for text: slow on a
    // busy machine, so the limit is generous.
    Brain::Answer ask(const QString& text, const QList<Brain::Image>& images = {})
    {
        auto asked = start(text, images);
        EXPECT_TRUE(waitFor([&] { return asked->calls > 0; }, 60000)) << "no answer to " << text.toStdString();
        return asked->answer;
    }

    QJsonObject body(int i) const { return fake.exchanges.value(i).json(); }
    QJsonArray messages(int i) const { return body(i).value("messages").toArray(); }
    static QJsonObject last(const QJsonArray& list) { return list.last().toObject(); }
    static QString compact(const QJsonValue& value)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    }
    bool logged(const QString& start) const
    {
        return std::any_of(logLines.begin(), logLines.end(), [&](const QString& l) { return l.startsWith(start); });
    }

    // A tool that answers with a fixed text and remembers its arguments.
    Brain::Tool textTool(const QString& name, const QString& answer = {})
    {
        return Brain::Tool(name, QStringLiteral("Araç ") + name,
                           QJsonObject{{"yol", QJsonObject{{"type", "string"}, {"description", "Dosya"}}}},
                           QStringList{QStringLiteral("yol")}, [this, name, answer](const QJsonObject& args) {
                               received << qMakePair(name, args);
                               return answer.isNull() ? name + QStringLiteral(" tamam") : answer;
                           });
    }

    FakeProvider fake;
    ManualTimers timers;
    qint64 clockMs = 1'000'000'000;
    QMap<QString, QString> keys;
    Privacy shield{&Defaults::standard()};
    std::unique_ptr<Brain> brain;
    QStringList logLines;
    QStringList activity;
    QList<QPair<QString, QJsonObject>> received;

private:
    QString m_savedService;
};
