// The AI page and its edit card, offscreen, against a private keyring and a
// fake provider on loopback.

#include "../KeyringFixture.h"

#include "ai/AIKeys.h"
#include "ai/AIPreset.h"
#include "ai/AIServer.h"
#include "ai/Brain.h"
#include "ai/Connections.h"
#include "ai/views/AISettingsView.h"
#include "ai/views/AIModule.h"
#include "ai/views/ConnectionEditor.h"
#include "ai/views/ConnectionRow.h"
#include "ai/views/StatusMark.h"
#include "base/Features.h"
#include "base/Lang.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/FakeProvider.h"
#include "support/WidgetTestMain.h"
#include "support/PanelHost.h"
#include "ui/Panel.h"
#include "ui/MenuBox.h"
#include "ui/PillLabel.h"
#include "ui/SystemColor.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using widgettest::until;

class AIPage : public KeyringTest {
protected:
    void SetUp() override
    {
        KeyringTest::SetUp();
        Brain::setKeyReader([](const QString& account) { return Keychain::load(account); });
        fake.checked = false;
        fake.fallback = [](const FakeProvider::Exchange&) { return FakeProvider::json({{"id", "ok"}}); };
        links = store();
        chat.reset = [this] { ++resets; };
        chat.setReady = [this](bool ready) { readiness << ready; };
        chat.isReady = [] { return Brain::isReady(Defaults::standard(), true); };
        chat.onDone = [this] { ++done; };
    }
    void TearDown() override
    {
        links.reset();
        Brain::setKeyReader({});
        KeyringTest::TearDown();
    }

    // A store whose probes reach the fake and whose clock the test holds.
    std::unique_ptr<Connections> store()
    {
        Connections::Setup setup;
        setup.ai = true;
        setup.settings = &Defaults::standard();
        setup.messagesEndpoint = fake.url("/v1/messages");
        setup.nowMs = [this] { return nowMs; };
        auto made = std::make_unique<Connections>(setup);
        made->log = [](const QString&) {};
        EXPECT_TRUE(until([&] { return !made->migrating(); }));
        return made;
    }

    AIConnection listed(const QString& name, const QString& kind, const QString& address = {})
    {
        AIConnection c;
        c.name = name;
        c.kind = kind;
        c.address = address;
        c.model = "m";
        bool stored = false;
        links->upsert(c, {}, [&](Connections::Saved) { stored = true; });
        EXPECT_TRUE(stored);
        return c;
    }

    // Fills the card's field as typing would.
    static void type(ConnectionEditor& card, const QString& field, const QString& text)
    {
        QLineEdit* edit = card.field(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->selectAll();
        edit->insert(text);
    }

    // Saves and waits for the card to close (or to report a problem).
    static bool saveAndWait(ConnectionEditor& card)
    {
        bool closed = false;
        QObject::connect(&card, &ConnectionEditor::closed, [&] { closed = true; });
        card.save();
        return until([&] { return closed || (!card.saving() && !card.problem()->isHidden()); });
    }

    FakeProvider fake;
    std::unique_ptr<Connections> links;
    ChatLink chat;
    qint64 nowMs = 1'800'000'000'000;
    int resets = 0;
    int done = 0;
    QList<bool> readiness;

};

TEST_F(AIPage, WithNothingConnectedShowsTheNoteAndThePresets)
{
    AISettingsView page(*links, chat);
    page.show();
    EXPECT_TRUE(page.emptyNote()->isVisible());
    EXPECT_FALSE(page.listBlock()->isVisible());
    QStringList titles;
    for (PillLabel* b : page.presetButtons())
        titles << b->text();
    EXPECT_EQ(titles, (QStringList{"Gemini (free)", "Claude", "OpenAI", "OpenRouter", "Groq", "Ollama", "Other"}));
    EXPECT_EQ(page.presetButtons().first()->style().fill, Palette::lavender());
    EXPECT_EQ(page.presetButtons().at(1)->style().fill, Palette::surface());

    page.presetButtons().first()->click();
    ASSERT_TRUE(page.editing());
    EXPECT_EQ(page.editing()->name, "Gemini");
    EXPECT_FALSE(page.emptyNote()->isVisible());
    EXPECT_FALSE(page.presetBlock()->isVisible());
    EXPECT_EQ(page.editor()->title()->text(), "NEW CONNECTION");
    page.editor()->cancelButton()->click();
    EXPECT_FALSE(page.editing());
    EXPECT_TRUE(page.emptyNote()->isVisible());
    EXPECT_TRUE(page.presetBlock()->isVisible());
    EXPECT_TRUE(links->list().isEmpty());
}

TEST_F(AIPage, TheCardNamesTrimsAndStoresWhatWasTyped)
{
    struct Case {
        const char* kind;
        const char* lang;
        const char* stored;
    };
    AIServer::setUrl(fake.base());
    for (const Case& k : {Case{"claude", "en", "Claude"}, Case{"zumbak", "en", "Nomlet AI"},
                          Case{"uyumlu", "tr", "Yapay zekâ"}, Case{"uyumlu", "en", "AI"}}) {
        raw(Defaults::standard()).set(Lang::key, QString::fromLatin1(k.lang));
        AIServer::setUrl(QLatin1String(k.kind) == QLatin1String("zumbak") ? fake.base() : QString());
        AIConnection c;
        c.kind = k.kind;
        c.model = "claude-haiku-5-5";
        ConnectionEditor card(c, *links, chat);
        type(card, "name", "  \t");
        if (QLatin1String(k.kind) == QLatin1String("uyumlu")) {
            type(card, "address", "  " + fake.base() + "/v1\t");
            type(card, "model", " qwen ");
        }
        if (QLatin1String(k.kind) == QLatin1String("claude")) {
            type(card, "workspace", " wrkspc_1 ");
            type(card, "key", "sk-ant-card");
        }
        ASSERT_TRUE(saveAndWait(card)) << k.kind;
        const std::optional<AIConnection> stored = links->find(c.id);
        ASSERT_TRUE(stored) << k.kind;
        EXPECT_EQ(stored->name, k.stored);
        if (QLatin1String(k.kind) == QLatin1String("uyumlu")) {
            EXPECT_EQ(stored->address, fake.base() + "/v1");
            EXPECT_EQ(stored->model, "qwen");
        }
        if (QLatin1String(k.kind) == QLatin1String("claude")) {
            EXPECT_EQ(stored->workspace, " wrkspc_1 ");
        }
    }
}

// A locked login keyring never holds up the start: the module returns at
// once, a build with AI asks the keyring once and off the main thread, a
// build without AI never asks it.
TEST_F(AIPage, TheModuleNeverWaitsForALockedKeyring)
{
    ASSERT_TRUE(Keychain::save(QStringLiteral("sk-ant-kept"), Keychain::claude));
    raw(Defaults::standard()).set(QLatin1String(AIKeys::providerKey), QStringLiteral("claude"));
    Keychain::forget();
    ASSERT_TRUE(keyring().lock());
    struct Unlock {
        ~Unlock() { PrivateKeyring::shared().unlock(); }
    } unlockAtEnd;
    PrivateKeyring::UnlockWatch unlocks(keyring());

    FakeDesktop desktop;
    Sounds sounds{Defaults::standard()};
    Bubble bubble;
    FrameParts parts(FrameParts::Given{std::make_shared<FakePrompter>(), {}, std::make_shared<ManualTimers>(),
                                       desktop.desktop(), [] { return 0.0; }, {}, &Defaults::standard(), Features::ai},
                     sounds, bubble);
    Privacy shield{&Defaults::standard()};
    Brain brain(shield, Defaults::standard(), Brain::Setup{.ai = Features::ai});
    QElapsedTimer clock;
    clock.start();
    AIModule module(parts, brain, *links);
    // Never waits on the keyring's unlock on the main thread.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(module.ready());
    if (Features::ai) {
        EXPECT_TRUE(until([&] { return Keychain::lockedOut(); }));
        EXPECT_EQ(unlocks.count(), 1);
        EXPECT_FALSE(Keychain::load(Keychain::claude)); // not asked again
        EXPECT_EQ(unlocks.count(), 1);
    } else {
        until([] { return false; }, 500);
        EXPECT_EQ(unlocks.count(), 0);
        EXPECT_FALSE(Keychain::lockedOut());
    }
    EXPECT_FALSE(module.ready());
}

// The help above the fields names the service whose address is typed into
// an "Other" card, as the preset of that service would.
TEST_F(AIPage, TheHelpFollowsTheTypedAddress)
{
    const std::optional<AIPreset> other = [] {
        for (const AIPreset& p : AIPreset::all())
            if (p.id == QLatin1String("diger"))
                return std::optional(p);
        return std::optional<AIPreset>();
    }();
    ASSERT_TRUE(other);
    ConnectionEditor card(other->make(), *links, chat);
    EXPECT_TRUE(card.hint()->text().startsWith("Any service with an OpenAI-compatible API works."));
    type(card, "address", "https://API.GROQ.com/openai/v1");
    EXPECT_TRUE(card.hint()->text().contains("console.groq.com")) << card.hint()->text().toStdString();
    type(card, "address", "http://localhost:11434/v1");
    EXPECT_TRUE(card.hint()->text().startsWith("Ollama must be running")) << card.hint()->text().toStdString();
    type(card, "address", "");
    EXPECT_TRUE(card.hint()->text().startsWith("Any service with an OpenAI-compatible API works."));
}

TEST_F(AIPage, TheCardSavesOnlyWhatCanWork)
{
    AIConnection claude;
    claude.kind = "claude";
    claude.model = "claude-haiku-5-5";
    {
        ConnectionEditor card(claude, *links, chat);
        EXPECT_EQ(card.tierButtons().size(), 3);
        EXPECT_TRUE(card.tierButtons().first()->isChecked());
        EXPECT_EQ(card.field("key")->placeholderText(), "API key");
        EXPECT_FALSE(card.saveButton()->isEnabled());
        type(card, "key", "\n ");
        EXPECT_FALSE(card.saveButton()->isEnabled());
        type(card, "key", "sk-ant-x");
        EXPECT_TRUE(card.saveButton()->isEnabled());
    }
    ASSERT_TRUE(Keychain::save("sk-ant-stored", claude.account()));
    {
        ConnectionEditor card(claude, *links, chat);
        EXPECT_TRUE(card.saveButton()->isEnabled());
        EXPECT_EQ(card.field("key")->placeholderText(), "Key saved. Paste a new one to replace it.");
        EXPECT_TRUE(card.field("key")->text().isEmpty());
    }

    AIConnection own;
    own.kind = "zumbak";
    own.model = "something-else";
    {
        ConnectionEditor card(own, *links, chat);
        EXPECT_EQ(card.tierButtons().size(), 2);
        EXPECT_FALSE(card.tierButtons().at(0)->isChecked() || card.tierButtons().at(1)->isChecked());
        EXPECT_EQ(card.field("key"), nullptr);
        EXPECT_EQ(card.field("address"), nullptr);
        card.tierButtons().at(1)->click();
        EXPECT_EQ(card.editing().model, "claude-sonnet-5-5");
    }

    AIConnection open;
    open.kind = "uyumlu";
    ConnectionEditor card(open, *links, chat);
    EXPECT_EQ(card.field("key")->placeholderText(), "API key (leave empty for Ollama)");
    EXPECT_FALSE(card.saveButton()->isEnabled());
    type(card, "address", "http://localhost:11434/v1");
    EXPECT_FALSE(card.saveButton()->isEnabled());
    type(card, "model", "  ");
    EXPECT_FALSE(card.saveButton()->isEnabled());
    type(card, "model", "llama");
    EXPECT_TRUE(card.saveButton()->isEnabled());
}

TEST_F(AIPage, TheFirstConnectionIsUsedUnlessItsProbeFailed)
{
    struct Case {
        const char* what;
        FakeProvider::Reply reply;
        bool active;
        int done;
    };
    for (const Case& k : {Case{"limit", FakeProvider::json({{"message", "slow down"}}, 429), true, 0},
                          Case{"failure", FakeProvider::json({{"message", "bad key"}}, 401), false, 0},
                          Case{"working", FakeProvider::json({{"id", "ok"}}), true, 1}}) {
        links = store();
        const QList<AIConnection> old = links->list();
        for (const AIConnection& c : old)
            links->remove(c);
        resets = done = 0;
        fake.queue(k.reply);
        AIConnection c;
        c.kind = "uyumlu";
        c.address = fake.base() + "/v1";
        c.model = "m";
        ConnectionEditor card(c, *links, chat);
        ASSERT_TRUE(saveAndWait(card)) << k.what;
        EXPECT_EQ(links->activeID() == c.id, k.active) << k.what;
        EXPECT_EQ(resets, k.active ? 1 : 0) << k.what;
        EXPECT_EQ(done, k.done) << k.what;
        EXPECT_EQ(readiness.last(), k.active) << k.what;
    }
}

TEST_F(AIPage, AKeyTypedWithALineBreakIsStoredTrimmedInTheKeyringOnly)
{
    AIConnection c;
    c.kind = "claude";
    c.model = "claude-haiku-5-5";
    ConnectionEditor card(c, *links, chat);
    type(card, "key", "sk-ant-typed-77\n");
    ASSERT_TRUE(saveAndWait(card));
    EXPECT_EQ(Keychain::load(c.account()), "sk-ant-typed-77");
    Keychain::forget();
    EXPECT_EQ(keyring().lookup(Keychain::bundle), QByteArray(R"({")") + c.account().toUtf8() + R"(":"sk-ant-typed-77"})");
    EXPECT_EQ(fake.exchanges.last().header("x-api-key"), "sk-ant-typed-77");
    EXPECT_EQ(filesHolding("sk-ant-typed-77"), QStringList());
}

TEST_F(AIPage, ACardWhoseKeyCannotBeKeptStaysOpenAndSaysSo)
{
    ASSERT_TRUE(keyring().store(Keychain::bundle, "[]"));
    Keychain::forget(); // the store read the keyring when it was made
    AIConnection c;
    c.kind = "claude";
    c.model = "claude-haiku-5-5";
    ConnectionEditor card(c, *links, chat);
    type(card, "key", "sk-ant-lost");
    bool closed = false;
    QObject::connect(&card, &ConnectionEditor::closed, [&] { closed = true; });
    card.save();
    ASSERT_TRUE(until([&] { return !card.problem()->isHidden(); }));
    EXPECT_EQ(card.problem()->text(), "Couldn't save the key.");
    EXPECT_FALSE(card.saving());
    EXPECT_TRUE(card.saveButton()->isEnabled());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(links->list().isEmpty());

    // A key meant for a plain http address on another computer is refused.
    AIConnection far;
    far.kind = "uyumlu";
    ConnectionEditor other(far, *links, chat);
    type(other, "address", "http://192.0.2.7/v1");
    type(other, "model", "m");
    type(other, "key", "sk-far");
    other.save();
    EXPECT_TRUE(other.problem()->text().startsWith("A key is never sent unencrypted"));
    EXPECT_FALSE(other.saving());
    EXPECT_TRUE(links->list().isEmpty());
    EXPECT_TRUE(fake.exchanges.isEmpty());
}

TEST_F(AIPage, UseRemoveAndLanguageStartTheChatAfresh)
{
    const AIConnection first = listed("First", "uyumlu", fake.base() + "/v1");
    AIConnection second = listed("Second", "uyumlu", fake.base() + "/v1");
    links->activate(first);
    AISettingsView page(*links, chat);
    ASSERT_EQ(page.rows().size(), 2);
    EXPECT_TRUE(page.rows().at(0)->inUse());
    EXPECT_NE(page.rows().at(0)->inUseTag(), nullptr);
    EXPECT_EQ(page.rows().at(0)->menuEntries().size(), 3);

    page.rows().at(1)->useButton()->click();
    EXPECT_EQ(links->activeID(), second.id);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(readiness.last(), true);
    ASSERT_TRUE(until([&] { return page.rows().size() == 2 && page.rows().at(1)->inUse(); }));
    EXPECT_FALSE(page.rows().at(0)->inUse());

    // Removing the connection in use lets the store pick the next one.
    page.rows().at(1)->menuEntries().at(2).second();
    EXPECT_EQ(links->activeID(), first.id);
    EXPECT_EQ(resets, 2);

    const int german = page.languageBox()->findData("de");
    ASSERT_GE(german, 0);
    page.languageBox()->setCurrentIndex(german);
    emit page.languageBox()->activated(german);
    EXPECT_EQ(Defaults::standard().string(Lang::key), "de");
    EXPECT_EQ(resets, 3);
    page.languageBox()->setCurrentIndex(0);
    emit page.languageBox()->activated(0);
    EXPECT_EQ(Defaults::standard().string(Lang::key), "auto");
}

TEST_F(AIPage, RowsShowTheLastOutcomeAndProbesInFlight)
{
    AIConnection c = listed("Slow", "uyumlu", fake.base() + "/v1");
    c.model.clear();
    links->upsert(c, {}, {});
    AISettingsView page(*links, chat);
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_EQ(page.rows().first()->detailLabel()->text(), "no model  ·  Not tested yet");
    c.model = "m";
    links->upsert(c, {}, {});

    FakeProvider::Reply held = FakeProvider::json({{"message", "slow down"}}, 429);
    held.hold = true;
    fake.queue(held);
    page.testAllButton()->click();
    ASSERT_TRUE(until([&] { return page.rows().size() == 1 && page.rows().first()->mark()->spinning(); }));
    EXPECT_FALSE(page.testAllButton()->isEnabled());
    EXPECT_FALSE(page.rows().first()->testButton()->isEnabled());
    ASSERT_TRUE(fake.waitForRequests(1));
    fake.release();
    ASSERT_TRUE(until([&] { return links->testing().isEmpty() && !page.rows().isEmpty()
                                   && !page.rows().first()->mark()->spinning(); }));
    EXPECT_TRUE(page.testAllButton()->isEnabled());
    EXPECT_EQ(page.rows().first()->mark()->colour(), StatusMark::colourFor("limit"));
}

TEST_F(AIPage, ShowingThePageProbesOnlyWhatIsStale)
{
    struct Case {
        const char* name;
        std::optional<double> ageSeconds;
        bool probed;
    };
    const double now = double(nowMs - 978307200000LL) / 1000.0;
    QStringList expected;
    for (const Case& k : {Case{"never", std::nullopt, true}, Case{"old", 601.0, true}, Case{"fresh", 599.0, false}}) {
        AIConnection c = listed(k.name, "uyumlu", fake.base() + "/v1/" + k.name);
        if (k.ageSeconds) {
            c.checked = now - *k.ageSeconds;
            links->upsert(c, {}, {});
        }
        if (k.probed)
            expected << QStringLiteral("/v1/") + k.name + "/chat/completions";
    }
    AISettingsView page(*links, chat);
    page.show();
    ASSERT_TRUE(fake.waitForRequests(2));
    widgettest::spin(200);
    QStringList paths;
    for (const FakeProvider::Exchange& e : fake.exchanges)
        paths << e.path;
    paths.sort();
    expected.sort();
    EXPECT_EQ(paths, expected);
}

TEST_F(AIPage, WhileTheBuiltInServiceIsConfiguredNothingCanBeAddedOrRemoved)
{
    AIServer::setUrl(fake.base());
    links = store();
    AISettingsView page(*links, chat);
    page.show();
    EXPECT_TRUE(page.lockedNote()->isVisible());
    EXPECT_FALSE(page.presetBlock()->isVisible());
    ASSERT_EQ(page.rows().size(), 1);
    const auto entries = page.rows().first()->menuEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).first, "Use");
    EXPECT_EQ(entries.at(1).first, "Edit");
}

TEST_F(AIPage, AnOllamaConnectionMadeHereCarriesTheEnginesQuestions)
{
    AISettingsView page(*links, chat);
    page.show();
    PillLabel* ollama = page.presetButtons().at(5);
    ASSERT_EQ(ollama->text(), "Ollama");
    ollama->click();
    ConnectionEditor* card = page.editor();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->field("address")->text(), "http://localhost:11434/v1");
    type(*card, "address", fake.base() + "/v1");
    type(*card, "model", "llama3.2");
    ASSERT_TRUE(saveAndWait(*card));
    ASSERT_TRUE(until([&] { return !page.editing() && page.rows().size() == 1; }));
    const AIConnection stored = links->list().first();
    EXPECT_EQ(stored.status, "calisiyor");
    EXPECT_EQ(page.rows().first()->detailLabel()->text(), "llama3.2  ·  Working");
    page.rows().first()->menuEntries().first().second(); // "Use"
    EXPECT_EQ(links->activeID(), stored.id);
    EXPECT_TRUE(Brain::isReady(Defaults::standard(), true));

    Brain::Setup engine;
    engine.ai = true;
    Privacy shield{&Defaults::standard()};
    Brain brain(shield, Defaults::standard(), engine);
    fake.queue(FakeProvider::completion("Merhaba!"));
    std::optional<Brain::Answer> answer;
    brain.ask("Selam", "system", {}, [&](const Brain::Answer& a) { answer = a; });
    ASSERT_TRUE(until([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->text, "Merhaba!");
    EXPECT_EQ(fake.exchanges.last().path, "/v1/chat/completions");
    EXPECT_EQ(fake.exchanges.last().json().value("model"), "llama3.2");
}

TEST(AITabDot, FollowsTheConnectionInUseThenTheChatsReadiness)
{
    struct Case {
        const char* status; // nullptr: no connection in use
        bool ready;
        QColor colour;
    };
    for (const Case& k : {Case{"limit", true, SystemColor::yellow()}, Case{"calisiyor", false, SystemColor::green()},
                          Case{"hata", true, Palette::tongue()}, Case{"bilinmiyor", true, SystemColor::green()},
                          Case{"bilinmiyor", false, Palette::muted()}, Case{nullptr, false, Palette::muted()}}) {
        std::optional<AIConnection> active;
        if (k.status) {
            active = AIConnection();
            active->status = k.status;
        }
        EXPECT_EQ(AIModule::statusColor(active, k.ready), k.colour) << (k.status ? k.status : "none") << k.ready;
    }
}


// After a switch to a longer language, a row's second line keeps to two
// whole lines, the second ending in "…", as the hub's card holds it; the
// page is saved to build/artifacts/ai-page-es.png.
TEST_F(AIPage, ALongDetailKeepsToTwoWholeLinesAfterASwitchToSpanish)
{
    const AIConnection first = listed("Gemini", "uyumlu", fake.base() + "/v1");
    const AIConnection second = listed("Ollama en casa", "uyumlu", fake.base() + "/v1");
    links->activate(first);
    PanelHost host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* page = new AISettingsView(*links, chat);
    layout->addWidget(page);
    host.setFixedSize(456, 600); // the chat card's width, the hub page's height
    host.show();
    // Shown, the page probes its untested rows first.
    ASSERT_TRUE(until([&] { return links->testing().isEmpty() && links->find(second.id)->checked; }));

    raw(Defaults::standard()).set(Lang::key, "es");
    const auto probeWith = [&](const AIConnection& c, const FakeProvider::Reply& reply) {
        fake.queue(reply);
        std::optional<AIConnection> tested;
        links->test(c, [&](const AIConnection& t) { tested = t; });
        ASSERT_TRUE(until([&] { return tested.has_value(); }));
    };
    probeWith(first, FakeProvider::json(
                         {{"message", "The model `gemini-2.5-flash-preview-05-20` does not exist or you do not have access"}},
                         404));
    probeWith(second, FakeProvider::json({{"message", "slow down"}}, 429));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    ASSERT_TRUE(until([&] { return page->rows().size() == 2 && page->rows().at(0)->isVisible(); }));
    widgettest::spin(100);

    for (ConnectionRow* row : page->rows()) {
        QLabel* detail = row->detailLabel();
        const int lines = detail->height() / detail->fontMetrics().lineSpacing();
        EXPECT_EQ(lines, 2) << detail->text().toStdString();
        // What it draws fits its height: no line is cut through.
        EXPECT_LE(detail->heightForWidth(detail->width()), detail->height()) << detail->text().toStdString();
        // The whole text stays the label's; only the drawing is cut short.
        EXPECT_GT(QLabel().fontMetrics().horizontalAdvance(detail->text()), 2 * detail->width());
        EXPECT_GE(row->height(), detail->geometry().bottom());
    }
    const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/ai-page-es.png");
    QDir().mkpath(QFileInfo(output).absolutePath());
    ASSERT_TRUE(host.grab().save(output, "PNG"));
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
