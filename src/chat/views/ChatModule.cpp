/*
 * Connects the AI chat to the rest of the app: it builds the chat model, the request runner and
 * the report pages, publishes them as services, and makes the chat and AI pages of the hub.
 * declare() registers what others may look up; link() then finds the peers and installs the chat's
 * hooks, and has to come before the first request because the callbacks made in the constructor
 * read m_peers when they run. A typed question goes through the chat's send hook to Ask, which
 * draws the system text, live status and attachments from those callbacks.
 */
#include "chat/views/ChatModule.h"

#include "ai/AIKeys.h"
#include "ai/AILog.h"
#include "ai/AIPages.h"
#include "ai/AIServer.h"
#include "ai/AIStatusDot.h"
#include "ai/Brain.h"
#include "ai/Connections.h"
#include "ai/MemoryFile.h"
#include "ai/views/AISettingsView.h"
#include "desk/DeskAI.h"
#include "base/Lang.h"
#include "base/UsageStats.h"
#include "belly/ChatHandoff.h"
#include "belly/Store.h"
#include "chat/Ask.h"
#include "chat/Chat.h"
#include "chat/ChatActionIds.h"
#include "chat/ChatPages.h"
#include "chat/Dictation.h"
#include "chat/LiveStatus.h"
#include "chat/SystemPrompt.h"
#include "chat/views/CommandView.h"
#include "chat/views/WhatsNewCard.h"
#include "daily/Care.h"
#include "daily/Companion.h"
#include "daily/DailyAI.h"
#include "daily/DailyKeys.h"
#include "daily/views/CompanionStrip.h"
#include "documents/ReportPages.h"
#include "documents/ReportTool.h"
#include "frame/AIReady.h"
#include "frame/Busy.h"
#include "frame/Hub.h"
#include "frame/HubPanel.h"
#include "frame/LaunchDefaults.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubView.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/SettingsView.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Opener.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "privacy/Privacy.h"
#include "system/AppFinder.h"
#include "system/ProcFs.h"
#include "system/VolumeInfo.h"
#include "tools/OutsideContent.h"
#include "tools/PhotoSource.h"
#include "tools/ToolDoor.h"
#include "tools/views/ToolsModule.h"
#include "ui/Accent.h"
#include "ui/MenuBox.h"

#include <QDir>
#include <QEvent>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The settings page's section of the AI switches.
constexpr SettingsSection kAISection{"ai"};

// The morning brief's request; Turkish in every language: it is for the AI.
const QString kFinanceBrief = QStringLiteral(
    "Finans özeti: Önce fiyat_bak ile izleme listemdeki her şirketin ve BIST 100, dolar/TL, altın ve Bitcoin'in "
    "güncel fiyatını ve günlük değişimini al. Sonra tek bir web_search ile günün en önemli piyasa haberlerini bul. "
    "İkisini kısa bir özette birleştir. İzleme listem boşsa genel özeti ver ve hangi şirketleri takip etmek "
    "istediğimi sor.");

// A picture in a report page, the user's own or a stock photo: a data
// address, at most 1600 pixels long.
std::optional<QString> reportPicture(const QString& file)
{
    // No picture payload means no value, so the caller has to cope with a missing picture.
    const std::optional<BrainOutput::Image> image = AttachmentPayload::imagePayload(file, 1600);
    if (!image)
        return std::nullopt;
    return "data:" + image->mime + ";base64," + image->base64;
}

} // namespace

// One object that answers several peer interfaces by forwarding to the module. It keeps a plain
// reference to the module, so it must not be reachable through the services once the module is
// gone; the destructor of ChatModule sees to that.
class ChatModule::ForPeers : public DeskAI, public DailyAI, public ChatHandoff, public AIReady {
public:
    explicit ForPeers(ChatModule& module)
        : m_module(module)
    {
    }

    // Asks the brain itself, not the flag copied into the chat, which is as old as the last
    // recheckReady().
    bool ready() const override { return m_module.m_brain.ready(); }
    bool busy() const override { return m_module.m_chat->busy(); }
    void ask(const QString& message, const QString& outside) override { m_module.m_ask->ask(message, outside); }
    void ask(const QString& message) override { m_module.ask(message); }
    void showChat() override { m_module.showChat(); }
    void nameScreenshots(const QString& message, std::function<void(bool)> done) override
    {
        // The naming runs on the helper brain, apart from the conversation the user has with
        // m_brain. The reset comes first so that an earlier helper job does not carry over into
        // this one.
        Brain& helper = m_module.m_helper;
        helper.reset();
        helper.feature = QStringLiteral("ekran-adi");
        // The helper gets the same system text as the chat. `done` may be empty, and hears just
        // whether the answer succeeded, not its words.
        helper.ask(message, m_module.systemPrompt(), {}, [done = std::move(done)](const Brain::Answer& answer) {
            if (done)
                done(answer.ok());
        });
        // The names to give come from what the screenshots show.
        if (ToolDoor* tools = m_module.m_services.find<ToolDoor>())
            tools->outsideOf(helper).add(L("adlandırılacak ekran görüntüleri", "screenshots to name"));
    }
    std::optional<QString> modePrompt(const QString& name) const override
    {
        // The first mode with exactly this name wins; a name that was renamed or removed gives no
        // value.
        for (const Mode& mode : m_module.m_chat->modes())
            if (mode.name == name)
                return mode.prompt;
        return std::nullopt;
    }
    bool chatPending() const override
    {
        // Attachments count even without text, while a field holding nothing but blanks does not
        // count as pending.
        return !m_module.m_chat->attachments().isEmpty() || !m_module.m_chat->typed().trimmed().isEmpty();
    }
    void log(const QString& line) override { m_module.m_log->append(line); }
    void attach(const QList<EatenFile>& files) override
    {
        QList<QUrl> urls;
        for (const EatenFile& file : files)
            urls.append(QUrl::fromLocalFile(file.location()));
        m_module.m_chat->attach(urls);
        // Files are attached before the page changes, so they stay in the chat even when go() does
        // nothing because no hub view has been made yet.
        m_module.go(ChatPages::chat);
    }

private:
    ChatModule& m_module;
};

// The order matters: Ask receives references to the chat and to the brain, so the chat is made
// first. The peers are not known here; the callbacks below look at m_peers when called, and so
// must not run before link().
ChatModule::ChatModule(Parts parts, Brain& brain, Brain& helper, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_brain(brain)
    , m_helper(helper)
    , m_machine(std::make_unique<ProcFs>())
    , m_memory(std::make_unique<MemoryFile>(Paths::dataDir()))
    , m_log(std::make_unique<AILog>(Paths::dataDir()))
{
    // `ready` is a snapshot taken at construction. Later changes reach the chat through
    // recheckReady().
    m_chat = std::make_unique<Chat>(m_prefs.settings(),
                                    Chat::Setup{.ready = brain.ready(),
                                                .attachmentsFolder = Paths::dataDir() + "/Ekler",
                                                .outsideChatInstalled =
                                                    Chat::outsideChatInstalled(AppFinder::applicationDirs()),
                                                .now = [this] { return m_basics.now(); }});
    m_reports = std::make_unique<ReportPages>(ReportPages::Sources{
        .folder = Paths::dataDir() + '/' + ReportPages::folderName,
        .opener = &m_basics.opener(),
        .candidates =
            [this] {
                // Files in the belly are listed before those on the desktop, and the desktop
                // entries come newest first. A caller that takes the first match therefore prefers
                // a belly file over a desktop file of the same name. Hidden desktop entries are
                // not listed.
                QList<ReportPages::Candidate> all;
                if (m_peers.store)
                    for (const EatenFile& item : m_peers.store->files())
                        all.append({item.name(), item.location()});
                const QFileInfoList desk = QDir(Paths::desktop()).entryInfoList(
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
                for (const QFileInfo& item : desk)
                    all.append({item.fileName(), item.filePath()});
                return all;
            },
        .blockReason = [this](const QString& file) { return m_peers.privacy->blockReason(file, true); },
        .data = &reportPicture,
        .now = [this] { return m_basics.now(); },
        .demo = [this] { return m_busy.is(Busy::demo); },
        .closePanels = [this] { m_basics.later(QStringLiteral("reportOpened"), 0, [this] { m_hubPages.dismissHub(); }); },
    });
    // Ask gets functions in place of values, so each request sees the state of its own moment: the
    // settings, the modes and the care records may have changed since the last one.
    m_ask = std::make_unique<Ask>(
        *m_chat, m_brain, m_prefs.settings(),
        Ask::Sources{
            .liveStatus = [this] { return liveBlock(); },
            .systemPrompt = [this] { return systemPrompt(); },
            .attachments =
                [this](const QList<QUrl>& files, std::function<void(const AttachmentPayload&)> done) {
                    // The files are handed over together with the privacy rules, and the payload
                    // comes back through `done`, not as a return value.
                    AttachmentPayload::buildLater(files, *m_peers.privacy, this, std::move(done));
                },
            .outside =
                [this](const QString& what) {
                    // Text named here is marked as outside content for m_brain, the brain that
                    // holds the chat. The helper has its own marks, set in nameScreenshots().
                    if (ToolDoor* tools = m_services.find<ToolDoor>())
                        tools->outsideOf(m_brain).add(what);
                },
            .openReport = [this](const QString& title, const QString& body) { return m_reports->open(title, body); },
            .scripted = [this] { return m_busy.any({Busy::tour, Busy::demo}); },
        },
        Ask::Effects{
            .wake =
                [this] {
                    if (MonsterView* monster = m_stage.monster())
                        monster->wake();
                },
            .happy = [this] { m_stage.react(Stage::Reaction::Happy); },
            .closePanels = [this] { m_basics.later(QStringLiteral("closePanels"), 800, [this] { m_hubPages.dismissHub(); }); },
            .chatShown = [this] { return chatShown(); },
            .bubble = [this](const QString& text) { answerBubble(text); },
        });
    m_forPeers = std::make_unique<ForPeers>(*this);
}

ChatModule::~ChatModule()
{
    // All four interfaces are withdrawn, including ChatHandoff and AIReady, which declare()
    // publishes only while the AI is on. Withdrawing therefore has to accept a service that was
    // never published. A new interface on ForPeers needs its line here as well.
    Services& services = m_services;
    services.withdraw<DeskAI>(*m_forPeers);
    services.withdraw<DailyAI>(*m_forPeers);
    services.withdraw<ChatHandoff>(*m_forPeers);
    services.withdraw<AIReady>(*m_forPeers);
}

// Registers what this module offers without looking up any peer, since others may not have
// declared theirs yet; lookups wait for link().
void ChatModule::declare()
{
    m_services.publish<ChatModule>(*this);
    m_services.publish<Chat>(*m_chat);
    m_services.publish<MemoryFile>(*m_memory);
    m_services.publish<AILog>(*m_log);
    m_services.publish<Ask>(*m_ask);
    m_services.publish<ReportPages>(*m_reports);
    m_services.publish<DeskAI>(*m_forPeers);
    m_services.publish<DailyAI>(*m_forPeers);
    // With the AI off these services are absent, so peers that look for them must handle finding
    // nothing.
    if (m_basics.ai()) {
        m_services.publish<ChatHandoff>(*m_forPeers);
        m_services.publish<AIReady>(*m_forPeers);
    }
    m_busy.add(Busy::chat, [this] { return m_chat->busy(); });
    // Both action names lead to the same method: the first is also used by the settings button, in
    // declareSettings().
    m_actions.addAction(ChatActionIds::memory, [this](QAction*) { openMemory(); });
    m_actions.addAction(ChatActionIds::openMemory, [this](QAction*) { openMemory(); });
    // Offered by no menu item, key or voice command: reached by name only.
    m_actions.addAction(ChatActionIds::financeBrief, [this](QAction*) { m_chat->brief(); });
    // The settings section and the news card's key exist only with the AI on.
    // WhatsNewCard::seenKey is read in showNews() and when the popover opens.
    if (m_basics.ai()) {
        declareSettings();
        m_prefs.declare(WhatsNewCard::seenKey);
    }
    // Declared with the AI switch off too: asked for, the page shows the belly.
    m_hubPages.addHubPage({.tab = ChatPages::chat,
                        .title = [] { return L("Sohbet", "Chat"); },
                        .symbol = QStringLiteral("💬"),
                        .accent = [] { return Accent::chat(); },
                        .place = {.before = AIPages::ai},
                        .needsAI = true,
                        .staysOpen = true,
                        .make = [this](HubView& hub) { return m_basics.ai() ? makePage(hub) : nullptr; }});
    // Built-in chips follow the interface language at once.
    connect(&m_prefs.settings(), &Defaults::changed, this, [this](const QString& key) {
        // Other settings keys are ignored here. Without this call the built-in modes would keep
        // the names of the previous language until something else rebuilt them.
        if (key == QLatin1String(Lang::key))
            m_chat->localizeModes();
    });
}

// The AI section of the settings page: each switch only stores its key;
// the parts that use it read it when they run.
void ChatModule::declareSettings()
{
    m_settingsRows.addSettingsSection(kAISection, 40, [] { return L("YAPAY ZEKÂ", "AI"); });
    m_settingsRows.addSettingsRow(kAISection, 10, [](SettingsView& page) {
        return page.toggle(L("Cevapları sesli oku", "Read answers aloud"), Ask::readAloud);
    });
    m_settingsRows.addSettingsRow(kAISection, 20, [](SettingsView& page) {
        return page.toggle(L("Ekran görüntülerine yapay zekâ ad versin", "Let AI name screenshots"),
                           LaunchDefaults::autoName);
    });
    m_settingsRows.addSettingsRow(kAISection, 30, [this](SettingsView& page) { return autoModeRow(page); });
    m_settingsRows.addSettingsRow(kAISection, 40, [](SettingsView& page) {
        return page.toggle(L("Her sabah finans özeti", "Finance summary every morning"), DailyKeys::morning);
    });
    m_settingsRows.addSettingsRow(kAISection, 50, [](SettingsView& page) {
        return page.toggle(L("Tam yetki: komut çalıştırabilsin, uygulamaları yönetebilsin",
                             "Full access: run commands and manage apps"),
                           ToolsModule::powerSetting);
    });
    m_settingsRows.addSettingsButton(kAISection, 900, [] { return L("Hafıza", "Memory"); }, ChatActionIds::memory);
}

// "When a screenshot arrives": nothing, or one of the saved modes by name.
QWidget* ChatModule::autoModeRow(SettingsView& page)
{
    Defaults& settings = page.settings();
    auto* menu = new MenuBox;
    menu->setObjectName(QString::fromLatin1(Chat::autoModeKey));
    menu->setFixedWidth(SettingsView::kMenuWidth);
    // Rebuilds the whole menu from the stored choice and the chat's current modes. It is shared by
    // both follow() calls below, so it must be able to run again at any time.
    const auto fill = [this, menu, &settings] {
        const QString chosen = DeskKeys::autoMode.read(settings);
        // Clearing and refilling moves the current index; the blocker keeps those moves from being
        // signalled as changes.
        const QSignalBlocker quiet(menu);
        menu->clear();
        menu->addItem(L("Bir şey yapma", "Do nothing"), QString());
        for (const Mode& mode : m_chat->modes())
            menu->addItem(mode.name, mode.name);
        // findData() gives -1 when the stored mode no longer exists, and the maximum turns that
        // into 0, the "do nothing" row. The stored name itself is left untouched, so the choice
        // shows again if a mode of that name returns.
        menu->setCurrentIndex(std::max(0, menu->findData(chosen)));
    };
    // `activated` comes from the user's choice and not from setCurrentIndex(), so refilling the
    // menu never writes the setting.
    QObject::connect(menu, &QComboBox::activated, menu, [menu, &settings](int index) {
        DeskKeys::autoMode.write(settings, menu->itemData(index).toString());
    });
    // The row depends on two keys: the chosen mode, and the list of modes it is chosen from.
    page.follow(QString::fromLatin1(Chat::autoModeKey), fill);
    page.follow(QString::fromLatin1(Chat::modesKey), fill);
    return page.row(L("Ekran görüntüsü gelince", "When a screenshot arrives"), menu);
}

// Runs after the modules have declared their services. Privacy is fetched with get() because
// requests and reports cannot do without it; the optional peers come from find() and may be null,
// as the store, connections and tool door are when their module is absent.
void ChatModule::link()
{
    m_peers.privacy = &m_services.get<Privacy>();
    m_peers.store = m_services.find<Store>();
    m_peers.connections = m_services.find<Connections>();
    m_peers.care = m_services.find<Care>();
    m_ask->setTally({.usage = m_services.find<UsageStats>(), .companion = m_services.find<Companion>()});
    // The report tool writes through the chat's pages, with the request's own
    // words; the live-status tool answers with the block the chat sends; the
    // mode tool saves into the chat's modes; the output tools follow the
    // user's own words over the model's choice.
    if (ToolDoor* tools = m_services.find<ToolDoor>()) {
        // The reply may come after this method has returned, so the module is held through a
        // QPointer: if it is gone by then, the page is not opened and an empty text is returned.
        // The request's words are read at the start, so a question asked meanwhile does not change
        // the report being made.
        tools->answerLater(ToolNames::rapor_ac, [this](const QJsonObject& arguments, Brain::Reply reply) {
            const QPointer<ChatModule> self(this);
            ReportTool::run(
                arguments, {m_ask->lastRequest(), m_ask->slideFollowUp()}, PhotoSource::current(), &reportPicture,
                [self](const QString& title, const QString& body) {
                    return self ? self->m_reports->open(title, body) : QString();
                },
                [reply](const QString& text) { reply({text, {}}); });
        });
        // Goes through liveStatusAnswer() and not liveBlock(), because the outside lines have to
        // be marked along with the answer.
        tools->answer(ToolNames::canli_durum, [self = QPointer<ChatModule>(this)](const QJsonObject&) {
            return self ? self->liveStatusAnswer() : QString();
        });
        tools->saveModesWith([this](const QString& name, const QString& prompt) { m_chat->addMode(name, prompt); });
        tools->readRequestWith([this] { return m_ask->lastRequest(); });
        // Each question the user asks is passed on to the tools, which is how they know the user's
        // words before the model picks a tool.
        connect(m_ask.get(), &Ask::asked, this, [tools](const QString& words) { tools->heard(words); });
    }
    // Comes before the early return on purpose: send, stop, reset and brief are called as
    // functions by other code, and need a target with the AI off too.
    installHooks();
    if (!m_basics.ai())
        return;
    if (m_peers.connections) {
        connect(m_peers.connections, &Connections::changed, this, [this] { recheckReady(); });
        // The probes' lines join the engines' in the AI log, off the terminal.
        m_peers.connections->log = guarded(this, [this](const QString& line) { m_log->append(line); });
    }
    AIStatusDot* ai = m_services.find<AIStatusDot>();
    // One handler refreshes everything that depends on the chat's state: the status dot, the news
    // card and the AI tab. The dot may be missing, and the hub view is null until makePage() has
    // run.
    connect(m_chat.get(), &Chat::changed, this, [this, ai] {
        if (ai)
            ai->setReady(m_chat->ready());
        showNews();
        // The film drives the panel; its settings face stays out of sight.
        if (m_hubView)
            m_hubView->hideTab(AIPages::ai, m_chat->demoMode());
    });
}

void ChatModule::ask(const QString& text)
{
    // Sends the user's own words, without outside text. Peers that pass on foreign content use the
    // form of ask() with a second argument, in ForPeers.
    m_ask->ask(text);
}

// The chat model's own paths and the engines' lines.
void ChatModule::installHooks()
{
    Chat& chat = *m_chat;
    chat.send = [this](const QString& text) { ask(text); };
    chat.stop = [this] { m_ask->stop(); };
    // Stopping comes first, so that a running answer cannot write into the conversation while it
    // is being emptied. After that the brain's memory of the talk, the shown answer and the speech
    // are cleared together; leaving one out would let the old conversation linger.
    chat.reset = [this] {
        m_ask->stop();
        m_brain.reset();
        m_chat->setAnswer(QString());
        m_stage.stopSpeaking();
    };
    chat.brief = [this] {
        if (!m_basics.ai())
            return;
        // The chat is shown even when the question cannot be sent, so the user sees why nothing is
        // asked: the AI is not ready, or it is still busy with another answer.
        showChat();
        if (m_chat->ready() && !m_chat->busy())
            ask(kFinanceBrief);
    };
    m_brain.log = [this](const QString& line) { m_log->append(line); };
    // The prefix tells the helper's lines from those of the main brain, since both write to the
    // same log.
    m_helper.log = [this](const QString& line) { m_log->append(QStringLiteral("(arka plan) ") + line); };
    // The brain is held by reference and not owned here, so the callback checks that the Ask still
    // exists before telling it which tool ran.
    m_brain.onActivity = [ask = QPointer<Ask>(m_ask.get())](const QString& tool) {
        if (ask)
            ask->toolRan(tool);
    };
}

void ChatModule::showChat()
{
    // Without a hub panel nothing happens. This opens the panel, unlike go(), which switches the
    // page of a view that already exists.
    if (HubPanel* hub = m_services.find<HubPanel>())
        hub->showHub(QStringLiteral("chat"));
}

QWidget* ChatModule::makePage(HubView& hub)
{
    // Stored first because showNews(), go() and the event filter work on m_hubView and m_news;
    // until this method has run they have nothing to act on.
    m_hubView = &hub;
    m_page = makePanel(hub, false);
    // Trying the example just puts it into the input field as a draft; the user still has to send
    // it.
    m_news = new WhatsNewCard(m_prefs.settings(),
                              {.pickLanguage = [this] { go(HubTabs::settings); },
                               .tryIt = [this] { m_chat->setDraft(WhatsNewCard::slidesExample()); }});
    m_page->setTop(m_news);
    showNews();
    // The AI page is the same panel held on its settings face.
    // It takes the place of the AI module's own, made before.
    m_aiPage = makePanel(hub, true);
    hub.setPage(AIPages::ai, m_aiPage);
    // Lets eventFilter() see when the hub view is shown, which is when readiness and news are
    // checked again.
    hub.installEventFilter(this);
    // Until the news is dismissed, each opening starts on the chat page.
    if (HubPopover* popover = m_hubPages.popover())
        connect(popover, &HubPopover::opened, this, [this] {
            // The stored key is read at each opening, so dismissing the news ends this at once,
            // without disconnecting anything.
            if (m_hubView && m_hubView->showNewsOnOpen() && !m_prefs.get(WhatsNewCard::seenKey))
                m_hubView->hub().setTab(ChatPages::chat);
        });
    return m_page;
}

// Builds either face of the panel over the same Chat, so the draft, answer and steps are shared
// between them. With `aiPage` set the panel is held on its settings, has no companion strip, and
// leads back to the chat when done.
CommandView* ChatModule::makePanel(HubView& hub, bool aiPage)
{
    // The callbacks below are kept by the panel and may run after the hub view is gone, hence the
    // guarded pointer and the checks on it.
    QPointer<HubView> view(&hub);
    Connections* links = m_peers.connections;
    CommandView::Given given;
    given.forceSettings = aiPage;
    // The same button goes opposite ways: from the chat to the AI page, and from the AI page to
    // the chat.
    given.openSettings = [view, aiPage] {
        if (view)
            view->go(aiPage ? ChatPages::chat : AIPages::ai);
    };
    given.links = links;
    given.isReady = [this] { return m_brain.ready(); };
    given.serverLocked = [] { return AIServer::locked(); };
    given.provider = [this] { return m_prefs.get(AIKeys::provider); };
    // The settings need the connections to work on, so without them the panel gets no settings
    // page.
    if (links)
        given.settingsPage = [this, links, view, aiPage] {
            // The link is how the settings view acts on the chat without knowing this module. Its
            // reset runs the hook from installHooks(), which stops a running answer and empties
            // the brain as well.
            ChatLink link;
            // A fresh conversation also empties the chat's answer.
            link.reset = [this] { m_chat->reset(); };
            link.setReady = [this](bool ready) { m_chat->setReady(ready); };
            // Done on the AI page: back to the chat, which now can answer.
            if (aiPage)
                link.onDone = [view] {
                    if (view)
                        view->go(ChatPages::chat);
                };
            return new AISettingsView(*links, link);
        };
    // The strip is made by a function, so the panel decides when to build it; the companion must
    // outlive the panel, as the strip refers to it.
    if (Companion* companion = m_services.find<Companion>(); companion && !aiPage)
        given.companionStrip = [companion]() -> QWidget* { return new CompanionStrip(*companion); };
    given.dictation = m_services.find<Dictation::Maker>();
    given.chooseFiles = [this] {
        QList<QUrl> files;
        for (const QString& path : m_basics.prompter().chooseFiles(L("Ekle", "Attach"), Paths::home()))
            files.append(QUrl::fromLocalFile(path));
        return files;
    };
    return new CommandView(*m_chat, std::move(given));
}

void ChatModule::go(HubTab tab)
{
    if (m_hubView)
        m_hubView->go(tab);
}

void ChatModule::showNews()
{
    // The card shows while it has not been dismissed and no demo is running. Both can change at
    // any time, so this is called again on chat changes and whenever the hub view appears.
    if (m_news)
        m_news->setVisible(!m_prefs.get(WhatsNewCard::seenKey) && !m_chat->demoMode());
}

// Whether the chat can answer is asked again whenever it may have changed:
// the keys are read after start, and connections come and go.
void ChatModule::recheckReady()
{
    m_chat->setReady(m_brain.ready());
}

bool ChatModule::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches: the event goes on to the base class and is not consumed, so the hub
    // view is still shown as usual.
    if (watched == m_hubView && event->type() == QEvent::Show) {
        recheckReady();
        showNews();
    }
    return QObject::eventFilter(watched, event);
}

CommandView* ChatModule::page() const
{
    return m_page;
}

CommandView* ChatModule::aiPage() const
{
    return m_aiPage;
}

bool ChatModule::chatShown() const
{
    const Hub* hub = m_services.find<Hub>();
    const HubPopover* popover = m_hubPages.popover();
    // The popover must be visible and on the chat tab. A visible popover on another tab counts as
    // not shown, and so does a missing hub or popover.
    return hub && popover && popover->isVisible() && hub->tab() == ChatPages::chat;
}

void ChatModule::answerBubble(const QString& text)
{
    m_stage.say(text, 8, [this] {
        // The hub panel is looked up when the callback runs, not when the bubble is made, so a
        // panel that is gone by then is simply skipped.
        if (HubPanel* hub = m_services.find<HubPanel>())
            hub->toggleTalkPanel();
    });
}

void ChatModule::openMemory()
{
    // The file is created on demand, and opened only when that succeeded.
    if (m_memory->ensureExists())
        m_basics.opener().open(QUrl::fromLocalFile(m_memory->path()));
}

QString ChatModule::systemPrompt() const
{
    // The time is taken once, so everything gathered for one request agrees on which day is today,
    // even around midnight.
    const QDateTime now = m_basics.now();
    return SystemPrompt::build(SystemPrompt::gather(m_prefs.settings(), *m_peers.care, *m_memory, m_chat->modes(), now,
                                                    Brain::hasWebSearch(m_prefs.settings())));
}

QString ChatModule::liveStatusAnswer()
{
    const LiveStatus::Block block = liveBlock();
    // The text returned to the model may carry content from outside, so each such line is marked
    // for m_brain here. On the way through Ask, the block is handed over whole, with its outside
    // lines still in it.
    if (ToolDoor* tools = m_services.find<ToolDoor>())
        for (const QString& line : block.outside)
            tools->outsideOf(m_brain).add(line);
    return block.text;
}

LiveStatus::Block ChatModule::liveBlock() const
{
    // Built for a single block and dropped again. It borrows the settings, privacy rules and
    // machine by reference, which is fine because the block is finished before this method
    // returns.
    const LiveStatus status(LiveStatus::Sources{
        .settings = m_prefs.settings(),
        .privacy = *m_peers.privacy,
        .machine = *m_machine,
        .windows = m_basics.desktop().windows.get(),
        .connections = m_peers.connections,
        .belly = [store = m_peers.store] { return store ? store->files() : QList<EatenFile>(); },
        .placement = [this]() -> std::optional<LiveStatus::Placement> {
            // Looks for a screen in steps: that of the monster's window, then the primary one,
            // then none at all. With no window but a screen present, the placement has an empty
            // rectangle for the window and still tells the usable screen area.
            const MonsterView* monster = m_stage.monster();
            const QWidget* window = monster ? monster->window() : nullptr;
            QScreen* screen = window ? window->screen() : nullptr;
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            if (!screen)
                return std::nullopt;
            return LiveStatus::Placement{window ? window->frameGeometry() : QRect(), screen->availableGeometry()};
        },
        .volume = [] { return VolumeInfo::volume(Paths::home()); },
        .desktopFolder = Paths::desktop(),
        .now = [this] { return m_basics.now(); },
    });
    return status.block();
}
