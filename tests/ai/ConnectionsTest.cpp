#include "KeyringFixture.h"

#include "ai/AIKeys.h"
#include "ai/AIPreset.h"
#include "ai/AIServer.h"
#include "ai/Brain.h"
#include "ai/Connections.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/SerialQueue.h"
#include "support/PrivateDisplay.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {

Defaults& settings()
{
    return Defaults::standard();
}

QString flat(const char* key)
{
    return settings().string(QLatin1String(key)).value_or(QStringLiteral("(absent)"));
}

AIConnection connection(const QString& name, const QString& kind, const QString& model = QStringLiteral("m"))
{
    AIConnection c;
    c.name = name;
    c.kind = kind;
    c.model = model;
    return c;
}

} // namespace

class ConnectionStore : public KeyringTest {
protected:
    std::unique_ptr<Connections> open()
    {
        Connections::Setup setup;
        setup.ai = true;
        setup.settings = &Defaults::standard();
        auto made = std::make_unique<Connections>(setup);
        EXPECT_TRUE(waitFor([&] { return !made->migrating(); }));
        return made;
    }

    Connections::Saved upsert(Connections& links, const AIConnection& c, const QString& key)
    {
        std::optional<Connections::Saved> saved;
        links.upsert(c, key, [&](Connections::Saved s) { saved = s; });
        EXPECT_TRUE(waitFor([&] { return saved.has_value(); }));
        return saved.value_or(Connections::Saved::refused);
    }

    void storeList(const QJsonArray& list) { raw(settings()).set(QLatin1String(Connections::listKey), list); }

};

TEST_F(ConnectionStore, StoresTheListInItsJsonShape)
{
    AIConnection c = connection("Groq", "uyumlu", "llama");
    c.address = "https://api.groq.com/openai/v1";
    const QJsonObject plain = c.toJson();
    EXPECT_EQ(plain.keys(), (QStringList{"address", "detail", "id", "keyAccount", "kind", "model", "name", "status",
                                         "workspace"}));
    EXPECT_EQ(plain.value("status"), "bilinmiyor");
    c.checked = 787000000.25;
    EXPECT_EQ(c.toJson().value("checked").toDouble(), 787000000.25);
    EXPECT_EQ(AIConnection::fromJson(c.toJson()), c);

    struct Case {
        const char* what;
        QJsonValue checked;
        bool readable;
    };
    for (const Case& k : {Case{"absent", QJsonValue::Undefined, true}, Case{"null", QJsonValue::Null, true},
                          Case{"a number", 12.5, true}, Case{"a text", "yesterday", false}}) {
        QJsonObject o = plain;
        if (!k.checked.isUndefined())
            o.insert("checked", k.checked);
        EXPECT_EQ(AIConnection::fromJson(o).has_value(), k.readable) << k.what;
    }
    QJsonObject noName = plain;
    noName.remove("name");
    EXPECT_FALSE(AIConnection::fromJson(noName));
    QJsonObject numberName = plain;
    numberName.insert("name", 3);
    EXPECT_FALSE(AIConnection::fromJson(numberName));
    QJsonObject extra = plain;
    extra.insert("colour", "red");
    EXPECT_TRUE(AIConnection::fromJson(extra));

    // A new connection files its key under "ai-" and its id.
    const AIConnection fresh = AIPreset::all().first().make();
    EXPECT_EQ(fresh.account(), "ai-" + fresh.id);
    EXPECT_EQ(fresh.id, fresh.id.toUpper());
}

TEST_F(ConnectionStore, KeepsTheReadableConnectionsOfABrokenListAndItsRawDataAside)
{
    const AIConnection good = connection("Good", "uyumlu");
    QJsonObject bad = connection("Bad", "claude").toJson();
    bad.remove("model");
    const QJsonArray raw{good.toJson(), bad};
    storeList(raw);
    auto links = open();
    ASSERT_EQ(links->list().size(), 1);
    EXPECT_EQ(links->list().first(), good);
    links->save();
    EXPECT_EQ(settings().array(QLatin1String(Connections::backupKey)), raw);
    EXPECT_EQ(settings().array(QLatin1String(Connections::listKey)), QJsonArray{good.toJson()});
}

TEST_F(ConnectionStore, UpgradesOlderSettingsOnceInOrder)
{
    AIConnection renamed = connection("Zumbak AI", "zumbak", "claude-haiku-4-5-20251001");
    renamed.status = "calisiyor";
    renamed.detail = "Working";
    renamed.checked = 5;
    AIConnection keyed = connection("Mine", "claude", "claude-haiku-4-5");
    storeList({renamed.toJson(), keyed.toJson()});
    raw(settings()).set(QLatin1String(AIKeys::claudeModelKey), "claude-haiku-4-5-x");
    ASSERT_TRUE(Keychain::save("sk-ant-old", Keychain::claude));
    raw(settings()).set(QLatin1String(AIKeys::addressKey), "  https://openrouter.ai/api/v1\t");
    raw(settings()).set(QLatin1String(AIKeys::modelKey), "router-model");
    raw(settings()).set(QLatin1String(AIKeys::providerKey), "uyumlu");

    auto links = open();
    const QList<AIConnection>& list = links->list();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(0).name, "Nomlet AI");
    EXPECT_EQ(list.at(0).model, "claude-haiku-5-5");
    EXPECT_EQ(list.at(0).status, "bilinmiyor");
    EXPECT_EQ(list.at(0).detail, "");
    EXPECT_EQ(list.at(0).checked.value_or(-1), 5.0);
    EXPECT_EQ(list.at(1).model, "claude-haiku-5-5");
    EXPECT_EQ(flat(AIKeys::claudeModelKey), "claude-haiku-5-5");
    // The single keys of the older version became connections.
    EXPECT_EQ(list.at(2).name, "Claude");
    EXPECT_EQ(list.at(2).keyAccount, Keychain::claude);
    EXPECT_EQ(list.at(2).model, "claude-haiku-5-5");
    EXPECT_EQ(list.at(3).name, "OpenRouter");
    EXPECT_EQ(list.at(3).address, "https://openrouter.ai/api/v1");
    EXPECT_EQ(list.at(3).model, "router-model");
    EXPECT_EQ(list.at(3).keyAccount, Keychain::other);
    EXPECT_EQ(links->activeID(), list.at(3).id);
    EXPECT_EQ(flat(AIKeys::keyAccountKey), Keychain::other);
    for (const char* flag : {"haiku55Tasindi", "haiku55Tasindi2", "aiBaglantilarTasindi"})
        EXPECT_TRUE(settings().boolean(QLatin1String(flag), false)) << flag;

    // Once only: a second start adds nothing.
    links = open();
    EXPECT_EQ(links->list().size(), 4);
}

TEST_F(ConnectionStore, WithoutAProviderTheOlderClaudeKeyIsActive)
{
    ASSERT_TRUE(Keychain::save("sk-ant-old", Keychain::claude));
    raw(settings()).set(QLatin1String(AIKeys::addressKey), "http://localhost:11434/v1");
    auto links = open();
    ASSERT_EQ(links->list().size(), 2);
    EXPECT_EQ(links->list().at(1).name, "Ollama");
    ASSERT_TRUE(links->active());
    EXPECT_EQ(links->active()->name, "Claude");
}

TEST_F(ConnectionStore, ActivatingWritesTheFlatSettingsTheEngineReads)
{
    auto links = open();
    AIConnection c = connection("Local", "uyumlu", "qwen");
    c.address = "http://localhost:11434/v1";
    Brain::searchDisabled = true;
    links->activate(c);
    EXPECT_EQ(flat(AIKeys::providerKey), "uyumlu");
    EXPECT_EQ(flat(AIKeys::keyAccountKey), "ai-" + c.id);
    EXPECT_EQ(flat(AIKeys::addressKey), "http://localhost:11434/v1");
    EXPECT_EQ(flat(AIKeys::modelKey), "qwen");
    EXPECT_FALSE(Brain::searchDisabled);
    EXPECT_EQ(settings().string(QLatin1String(Connections::activeKey)), c.id);
    EXPECT_EQ(Brain::provider(Defaults::standard()), Brain::Provider::compatible);

    AIConnection own = connection("Own", "zumbak", "claude-sonnet-5-5");
    own.workspace = "wrkspc_x";
    links->activate(own);
    EXPECT_EQ(flat(AIKeys::claudeModelKey), "claude-sonnet-5-5");
    EXPECT_EQ(flat(AIKeys::workspaceKey), "");
    // Keys of the other kind keep their older values.
    EXPECT_EQ(flat(AIKeys::modelKey), "qwen");
}

TEST_F(ConnectionStore, RemovingPicksTheNextConnectionAndKeepsSharedKeys)
{
    auto links = open();
    AIConnection failing = connection("A", "claude");
    failing.status = "hata";
    AIConnection working = connection("B", "uyumlu");
    working.status = "calisiyor";
    working.keyAccount = "shared";
    AIConnection sharing = connection("C", "uyumlu");
    sharing.keyAccount = "shared";
    for (const AIConnection& c : {failing, working, sharing})
        ASSERT_EQ(upsert(*links, c, {}), Connections::Saved::stored);
    ASSERT_TRUE(Keychain::save("sk-shared", "shared"));
    links->activate(sharing);

    links->remove(sharing);
    EXPECT_EQ(links->activeID(), working.id);
    Connections::keyQueue().waitUntilIdle();
    EXPECT_EQ(Keychain::load("shared"), "sk-shared");

    links->remove(failing);
    links->remove(working);
    Connections::keyQueue().waitUntilIdle();
    EXPECT_FALSE(Keychain::load("shared"));
    EXPECT_TRUE(links->list().isEmpty());
    EXPECT_EQ(links->activeID(), "");
    EXPECT_EQ(flat(AIKeys::providerKey), "uyumlu");
    EXPECT_EQ(flat(AIKeys::keyAccountKey), "yok");
    EXPECT_EQ(flat(AIKeys::addressKey), "");
    EXPECT_EQ(flat(AIKeys::modelKey), "");
}

TEST_F(ConnectionStore, UpsertKeepsPositionsAndAStoredKeyWhenNoneIsTyped)
{
    auto links = open();
    AIConnection first = connection("First", "claude");
    const AIConnection second = connection("Second", "uyumlu");
    ASSERT_EQ(upsert(*links, first, "sk-ant-first"), Connections::Saved::stored);
    ASSERT_EQ(upsert(*links, second, {}), Connections::Saved::stored);
    EXPECT_EQ(Keychain::load(first.account()), "sk-ant-first");

    first.name = "Renamed";
    ASSERT_EQ(upsert(*links, first, {}), Connections::Saved::stored);
    EXPECT_EQ(links->list().at(0).name, "Renamed");
    EXPECT_TRUE(first.hasKey());
    ASSERT_EQ(upsert(*links, first, "sk-ant-second"), Connections::Saved::stored);
    EXPECT_EQ(Keychain::load(first.account()), "sk-ant-second");
    EXPECT_EQ(links->list().size(), 2);
    // The connection is not put in use here.
    EXPECT_EQ(links->activeID(), "");
}

TEST_F(ConnectionStore, AKeyThatCouldNotBeSavedChangesNothing)
{
    ASSERT_TRUE(keyring().store(Keychain::bundle, "[]"));
    auto links = open();
    const AIConnection c = connection("Claude", "claude");
    EXPECT_EQ(upsert(*links, c, "sk-ant-lost"), Connections::Saved::keyNotSaved);
    EXPECT_TRUE(links->list().isEmpty());
    EXPECT_FALSE(c.hasKey());
    EXPECT_EQ(filesHolding("sk-ant-lost"), QStringList());
}

TEST_F(ConnectionStore, TheBuiltInServiceAdmitsOnlyItsOwnConnections)
{
    storeList({connection("Claude", "claude").toJson()});
    AIServer::setUrl("https://service.example");
    auto links = open();
    ASSERT_EQ(links->list().size(), 1);
    const AIConnection own = links->list().first();
    EXPECT_EQ(own.kind, "zumbak");
    EXPECT_EQ(own.name, "Nomlet AI");
    EXPECT_EQ(links->activeID(), own.id);
    EXPECT_EQ(flat(AIKeys::providerKey), "zumbak");
    EXPECT_TRUE(AIPreset::all().isEmpty());

    links->remove(own);
    EXPECT_EQ(links->list().size(), 1);
    EXPECT_EQ(upsert(*links, connection("Other", "uyumlu"), {}), Connections::Saved::refused);
    EXPECT_EQ(links->list().size(), 1);

    // A later start keeps the one built-in connection.
    links = open();
    EXPECT_EQ(links->list().size(), 1);
    EXPECT_EQ(links->list().first().id, own.id);
}

// A locked login keyring (the usual state after an automatic log-in) never
// holds up the start: without the AI the store does not ask it at all; with
// it the older key is looked for off the main thread, asked for once.
TEST_F(ConnectionStore, ALockedKeyringNeverHoldsUpTheStart)
{
    ASSERT_TRUE(keyring().store(Keychain::claude, "sk-ant-older"));
    ASSERT_TRUE(keyring().lock());
    struct Unlock {
        ~Unlock() { PrivateKeyring::shared().unlock(); }
    } unlockAtEnd;
    PrivateKeyring::UnlockWatch unlocks(keyring());

    for (const bool ai : {false, true}) {
        Connections::Setup setup;
        setup.ai = ai;
        setup.settings = &Defaults::standard();
        QElapsedTimer clock;
        clock.start();
        auto links = std::make_unique<Connections>(setup);
        EXPECT_LT(clock.elapsed(), 10000) << ai; // never waits on the keyring's unlock
        EXPECT_TRUE(waitFor([&] { return !links->migrating(); }));
        EXPECT_TRUE(links->list().isEmpty()) << ai;
        EXPECT_EQ(unlocks.count(), ai ? 1 : 0) << ai;
        // The older key is looked for again at a start with an open keyring.
        EXPECT_FALSE(settings().boolean(QStringLiteral("aiBaglantilarTasindi"), false)) << ai;
    }
    ASSERT_TRUE(keyring().unlock());
    Keychain::forget();
    auto links = open();
    ASSERT_EQ(links->list().size(), 1);
    EXPECT_EQ(links->list().at(0).keyAccount, Keychain::claude);
    EXPECT_TRUE(settings().boolean(QStringLiteral("aiBaglantilarTasindi"), false));
}
