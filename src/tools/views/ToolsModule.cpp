/*
 * Builds the tool lists of two AI engines and connects their handlers to the rest of the program
 * through callbacks. declare() publishes the module, link() looks up the services, and launch()
 * queues the steps in which the lists are made; link() has to come before those steps, because the
 * handlers copy some of the found pointers when they are built. A list starts as a catalogue over
 * fresh handler sets, then passes through answered(), which swaps in work registered by other
 * modules, and last through watched(), which notes each tool run in the engine's own
 * OutsideContent. Registered answers count only for lists built afterwards, while the request
 * reader and the mode saver are looked up at each call and may be installed later.
 */
#include "tools/views/ToolsModule.h"

#include "ai/AILog.h"
#include "ai/AIServer.h"
#include "ai/MemoryFile.h"
#include "base/UsageStats.h"
#include "belly/Feeding.h"
#include "belly/Store.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "platform/PasteKey.h"
#include "platform/Paths.h"
#include "platform/ScreenGrab.h"
#include "privacy/Privacy.h"
#include "privacy/SecretPlaces.h"
#include "system/DiskScanner.h"
#include "system/QuitAsker.h"
#include "system/SystemWatch.h"
#include "tools/ConversationText.h"
#include "tools/DeskTools.h"
#include "tools/FileTools.h"
#include "tools/HomeGuard.h"
#include "tools/MemoryTools.h"
#include "tools/NoteTools.h"
#include "tools/OutsideContent.h"
#include "tools/Permission.h"
#include "tools/PowerTools.h"
#include "tools/ScreenTools.h"
#include "tools/SystemTools.h"
#include "tools/ToolCatalogue.h"
#include "tools/ToolRunner.h"
#include "tools/WebReader.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

namespace {

// The look for secrets taken at launch: a home of a million entries, over
// a minute at most.
constexpr int kWarmEntries = 1'000'000;
constexpr int kWarmMs = 90'000;

} // namespace

// Both engines are kept by reference and must outlive the module. The two OutsideContent objects
// exist from here on, so outsideOf() can answer before any tool list has been built.
ToolsModule::ToolsModule(Parts parts, Brain& chat, Brain& helper, WebReader::TestAccess web, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_chat(chat)
    , m_helper(helper)
    , m_webAccess(std::move(web))
    , m_chatOutside(std::make_shared<OutsideContent>(chat))
    , m_helperOutside(std::make_shared<OutsideContent>(helper))
{
}

ToolsModule::~ToolsModule()
{
    // Only raises the flag and does not wait for the pool thread, which holds its own share of the
    // flag and can still read it after the module is gone.
    m_stop->store(true);
}

void ToolsModule::declare()
{
    // Published under the class itself and under the ToolDoor interface, so that a user of the
    // interface need not know this class.
    m_services.publish<ToolsModule>(*this);
    m_services.publish<ToolDoor>(*this);
}

void ToolsModule::link()
{
    // A service may be absent, so the callbacks below test these pointers before using them.
    // m_store and m_privacy are also copied into handlers as they are built; a list made before
    // this ran would keep null pointers.
    Services& services = m_services;
    m_store = services.find<Store>();
    m_privacy = services.find<Privacy>();
    m_log = services.find<AILog>();
    m_belly = services.find<Feeding>();
    m_system = services.find<QuitAsker>();
    m_watch = services.find<SystemWatch>();
}

// Only queues the work. The lists are built when the steps run, so an answer() registered before
// then still gets into them.
void ToolsModule::launch()
{
    // The chat engine's list first; the background engine's once the system
    // watch has started.
    m_launch.addLaunchStep(95, Steps::chatTools, [this] {
        // A log that is already installed is kept.
        if (!m_chat.log)
            m_chat.log = [this](const QString& line) { aiLog(line); };
        m_chat.tools = makeChatTools();
        // With full access on, the sandbox's first look for secrets in the
        // home is taken now and without its budget, so that the first
        // command need not wait for it.
        if (powerEnabled())
            QThreadPool::globalInstance()->start([home = QFileInfo(Paths::home()).canonicalFilePath(), stop = m_stop] {
                // Runs on a pool thread, so it touches no member: the home path is a copy with
                // links resolved, and the lambda's share of the flag keeps the raw pointer valid
                // for the whole call.
                SecretPlaces::find(home, {}, kWarmEntries, kWarmMs, stop.get());
            });
    });
    m_launch.addLaunchStep(105, Steps::helperTools, [this] {
        if (!m_helper.log)
            m_helper.log = [this](const QString& line) { aiLog("(arka plan) " + line); };
        m_helper.tools = makeTools();
    });
}

// The callbacks hold a QPointer, here and in the other makers, because a handler can outlive the
// module: once the module is destroyed the pointer reads null, and the callback does nothing or
// gives an empty or false answer.
std::shared_ptr<DeskTools> ToolsModule::makeDesk()
{
    QPointer<ToolsModule> self(this);
    DeskTools::Hands hands;
    hands.files = sources();
    hands.store = m_store;
    hands.opener = &m_basics.opener();
    hands.feed = [self](const QStringList& paths) {
        if (!self || !self->m_belly)
            return;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        self->m_belly->feed(urls, false);
    };
    hands.spat = [self] {
        if (!self)
            return;
        // The view may not exist; the mouth is then left out, but the play call below still runs.
        if (MonsterView* monster = self->m_stage.monster())
            monster->openMouthBriefly();
        self->m_stage.play("Bottle");
    };
    hands.log = [self](const QString& line) {
        if (self)
            self->aiLog(line);
    };
    // Reads m_request at call time, so readRequestWith() may come after the list was built. Until
    // then the request is empty text.
    hands.request = [self] { return self && self->m_request ? self->m_request() : QString(); };
    hands.scripted = [self] { return self && self->m_busy.any({Busy::tour, Busy::demo}); };
    // Usage counting is optional and looked up at each event, not kept from link(); without it the
    // event is dropped.
    hands.count = [self](const QString& event) {
        if (self)
            if (UsageStats* usage = self->m_services.find<UsageStats>())
                usage->count(event);
    };
    auto desk = std::make_shared<DeskTools>(std::move(hands));
    // The module keeps a share of each set until it is destroyed. Another list adds its own set
    // beside the earlier ones, which stay in place.
    m_desks << desk;
    return desk;
}

std::shared_ptr<MemoryTools> ToolsModule::makeMemory(const std::shared_ptr<OutsideContent>& outside)
{
    QPointer<ToolsModule> self(this);
    MemoryTools::Hands hands;
    hands.settings = &m_prefs.settings();
    // The chat's memory file, which its system prompt reads back.
    const MemoryFile* memory = m_services.find<MemoryFile>();
    // The handler gets its own MemoryFile object: a copy of the published one, or one made on the
    // data folder when none is published.
    hands.memory = memory ? *memory : MemoryFile(Paths::dataDir());
    // False tells the tool that nobody has installed a way to save modes. True means only that the
    // saver was called, since it returns nothing itself.
    hands.addMode = [self](const QString& name, const QString& prompt) {
        if (!self || !self->m_addMode)
            return false;
        self->m_addMode(name, prompt);
        return true;
    };
    hands.log = [self](const QString& line) {
        if (self)
            self->aiLog(line);
    };
    hands.now = [self] { return self ? self->m_basics.now() : QDateTime::currentDateTime(); };
    // Holds a share of this engine's own record and asks it at the moment of the call, so content
    // that came in after the list was built counts too.
    hands.outside = [outside] { return outside->held(); };
    hands.confirm = [self](const QString& title, const QString& reason, const QString& detail) {
        return self && self->confirm(title, reason, detail);
    };
    auto tools = std::make_shared<MemoryTools>(std::move(hands));
    m_memories << tools;
    return tools;
}

std::shared_ptr<FileTools> ToolsModule::makeFiles()
{
    QPointer<ToolsModule> self(this);
    FileTools::Hands hands;
    hands.files = sources();
    hands.store = m_store;
    hands.home = Paths::home();
    hands.ownData = Paths::dataDir();
    // The backup folder lies under the store's folder, so without a store the field keeps its
    // default.
    if (m_store)
        hands.backups = m_store->cloudBellyDir() + "/Yedekler";
    hands.freeFolders = {Paths::desktop(), Paths::documents(), Paths::downloads()};
    hands.confirm = [self](const QString& title, const QString& reason, const QString& detail) {
        return self && self->confirm(title, reason, detail);
    };
    hands.open = [self](const QString& path) {
        if (self)
            self->m_basics.opener().open(QUrl::fromLocalFile(path));
    };
    // Asked anew at each call: turning the switch on or off takes effect without building the list
    // again.
    hands.power = [self] { return self && self->powerEnabled(); };
    hands.log = [self](const QString& line) {
        if (self)
            self->aiLog(line);
    };
    auto files = std::make_shared<FileTools>(std::move(hands));
    m_files << files;
    return files;
}

std::shared_ptr<PowerTools> ToolsModule::makePower()
{
    QPointer<ToolsModule> self(this);
    PowerTools::Hands hands;
    hands.privacy = m_privacy;
    hands.home = Paths::home();
    hands.ownData = Paths::dataDir();
    hands.power = [self] { return self && self->powerEnabled(); };
    hands.confirm = [self](const QString& title, const QString& reason, const QString& detail) {
        return self && self->confirm(title, reason, detail);
    };
    // Captures nothing of the module, so it needs no check that the module still exists.
    hands.run = [](const Safety::ShellCommand& command, double seconds, std::function<void(QString)> done) {
        ToolRunner::run(command, seconds, Paths::home(), std::move(done));
    };
    hands.log = [self](const QString& line) {
        if (self)
            self->aiLog(line);
    };
    return std::make_shared<PowerTools>(std::move(hands));
}

std::shared_ptr<SystemTools> ToolsModule::makeSystem()
{
    QPointer<ToolsModule> self(this);
    SystemTools::Hands hands;
    hands.report = [self] { return self && self->m_watch ? self->m_watch->report() : QString(); };
    hands.windows = m_basics.desktop().windows;
    // Without the module or the asker the answer is false, the same as a refusal.
    hands.confirmQuit = [self](const RunningApp& app, const QString& name) {
        return self && self->m_system && self->m_system->confirmQuit(app, name);
    };
    return std::make_shared<SystemTools>(std::move(hands));
}

// Replaces the whole Tool, its start function included, and keeps only name, description,
// properties and required. It therefore has to run before watched(); the other way round, the new
// Tool would lose the wrapper that marks outside content. Tools without registered work pass
// unchanged.
QList<Brain::Tool> ToolsModule::answered(QList<Brain::Tool> tools) const
{
    for (Brain::Tool& tool : tools) {
        // Immediate work wins: a name found in m_answers is never looked up in m_later.
        if (const auto work = m_answers.constFind(tool.name); work != m_answers.cend())
            tool = Brain::Tool(tool.name, tool.description, tool.properties, tool.required, *work);
        else if (const auto later = m_later.constFind(tool.name); later != m_later.cend())
            tool = Brain::Tool::slow(tool.name, tool.description, tool.properties, tool.required, *later);
    }
    return tools;
}

OutwardTools ToolsModule::makeOutward(Brain& engine)
{
    QPointer<ToolsModule> self(this);
    // Each engine's own conversation: the background engine hears no words
    // of the user's.
    auto text = std::make_shared<ConversationText>([&engine] { return engine.conversation(); },
                                                   [&engine] { return engine.searchResults(); });
    // The list holds shared_ptr<void>, so unlike types can sit together; each pointer still
    // destroys its object as the type it was made with.
    m_outward << text;
    // Only the chat's text is remembered, for heard() to add the user's words to. A newly built
    // chat list moves this pointer to its own text.
    if (&engine == &m_chat)
        m_chatText = text;
    WebReader::Hands web;
    web.confirm = [self](const QString& title, const QString& reason, const QString& detail) {
        return self && self->confirm(title, reason, detail);
    };
    web.said = [text](const QString& address) { return text->holds(address); };
    web.reading = [text] { return text->pageRead(); };
    // `web` is copied here, not moved, because its confirm and said callbacks are used again for
    // the note tools below.
    auto reader = std::make_shared<WebReader>(web, m_webAccess);
    m_outward << reader;
    NoteTools::Hands hands;
    hands.clipboard = m_basics.desktop().clipboard.get();
    hands.opener = &m_basics.opener();
    hands.bus = QDBusConnection::sessionBus();
    hands.notesFolder = Paths::documents() + QStringLiteral("/Notlar");
    hands.confirm = web.confirm;
    hands.lastRequest = [self] { return self && self->m_request ? self->m_request() : QString(); };
    hands.said = web.said;
    // Asks the same reader that fetches pages, so both judge an address by one rule, the tests'
    // own server included.
    hands.inside = [reader](const QUrl& url) { return reader->inside(url); };
    hands.resolve = [self](const QStringList& names, bool fromDesktop) {
        return self ? self->files().resolve(names, fromDesktop) : QStringList();
    };
    // If the module is gone, any path counts as private.
    hands.isPrivate = [self](const QString& path) {
        return !self || (self->m_privacy && self->m_privacy->blockReason(path, true).has_value());
    };
    hands.closePanel = [self] {
        if (HubPopover* popover = self ? self->m_hubPages.popover() : nullptr; popover && popover->isShown())
            popover->dismiss();
    };
    hands.activeWindow = &PasteKey::activeWindow;
    hands.pasteInto = &PasteKey::pasteInto;
    // The module is the timer's context object, so work still waiting when the module is destroyed
    // does not run.
    hands.later = [self](int ms, std::function<void()> work) {
        QTimer::singleShot(ms, self.data(), std::move(work));
    };
    hands.log = [self](const QString& line) {
        if (self)
            self->aiLog(line);
    };
    // Copied out before `hands` is moved from on the next lines; the screen tools need the same
    // two callbacks.
    const auto closePanel = hands.closePanel;
    const auto later = hands.later;
    auto notes = std::make_shared<NoteTools>(std::move(hands));

    ScreenTools::Hands screen;
    screen.prompter = &m_basics.prompter();
    screen.raise = [self] {
        if (MonsterView* monster = self ? self->m_stage.monster() : nullptr)
            monster->window()->activateWindow();
    };
    screen.closePanel = closePanel;
    screen.grab = &ScreenGrab::take;
    screen.shieldOn = [self] { return self && self->m_privacy && self->m_privacy->enabled(); };
    // When the shield cannot be asked, this returns an optional that holds empty text, not an
    // empty optional: a caller testing has_value() sees a reason.
    screen.contentReason = [self](const QString& path) -> std::optional<QString> {
        if (!self || !self->m_privacy)
            return QString();
        return self->m_privacy->contentReason(path);
    };
    screen.quotes = [ai = m_basics.ai()](const QStringList& symbols, std::function<void(const QString&)> done) {
        AIServer::quotes(symbols, std::move(done), ai);
    };
    screen.disk = m_services.find<DiskScanner>();
    screen.later = later;
    auto screenTools = std::make_shared<ScreenTools>(std::move(screen));
    m_outward << screenTools;
    m_outward << notes;
    OutwardTools outward;
    outward.web = reader;
    outward.notes = notes;
    outward.screen = screenTools;
    outward.ai = m_basics.ai();
    return outward;
}

void ToolsModule::readRequestWith(std::function<QString()> request)
{
    m_request = std::move(request);
}

void ToolsModule::heard(const QString& words)
{
    // The text exists only once the chat list has been built; words heard before that are not
    // kept.
    if (m_chatText)
        m_chatText->addWords(words);
}

QList<Brain::Tool> ToolsModule::makeTools()
{
    return watched(
        answered(ToolCatalogue::make(makeDesk(), makeMemory(m_helperOutside), makeFiles(), makeOutward(m_helper))),
        m_helperOutside);
}

QList<Brain::Tool> ToolsModule::makeChatTools()
{
    // One FileTools serves both the catalogue and the entries added by makeLaunch(), so the two
    // share its state.
    const std::shared_ptr<FileTools> files = makeFiles();
    QList<Brain::Tool> tools = ToolCatalogue::make(makeDesk(), makeMemory(m_chatOutside), files, makeOutward(m_chat));
    // Only the chat engine gets these, built once with its list.
    m_power = makePower();
    m_systemTools = makeSystem();
    // Added before answered() and watched() run, so these entries can also be given registered
    // work and are marked like the rest.
    tools += ToolCatalogue::makeLaunch(m_power, files, m_systemTools);
    return watched(answered(tools), m_chatOutside);
}

QList<Brain::Tool> ToolsModule::watched(QList<Brain::Tool> tools, const std::shared_ptr<OutsideContent>& outside)
{
    // The old start function is copied into the lambda before the assignment replaces it, so the
    // wrapper calls the original and not itself.
    for (Brain::Tool& tool : tools)
        tool.start = [outside, name = tool.name, start = tool.start](const QJsonObject& arguments, Brain::Reply reply) {
            // Marked before the work starts, as a slow tool may reply much later. The mark is
            // therefore set even when the tool then fails or is refused.
            outside->toolRan(name, arguments);
            start(arguments, std::move(reply));
        };
    return tools;
}

OutsideContent& ToolsModule::outsideOf(const Brain& engine)
{
    // Compared by address: any engine other than the background one gets the chat's record.
    return &engine == &m_helper ? *m_helperOutside : *m_chatOutside;
}

void ToolsModule::answer(ToolName name, std::function<QString(const QJsonObject&)> work)
{
    // A second registration under the same name replaces the first.
    m_answers.insert(name, std::move(work));
}

void ToolsModule::answerLater(ToolName name, std::function<void(const QJsonObject&, Brain::Reply)> work)
{
    m_later.insert(name, std::move(work));
}

void ToolsModule::saveModesWith(std::function<void(const QString&, const QString&)> add)
{
    m_addMode = std::move(add);
}

bool ToolsModule::confirm(const QString& title, const QString& reason, const QString& detail)
{
    return Permission::confirm(m_basics.prompter(), [this](const QString& line) { aiLog(line); }, title, reason, detail);
}

void ToolsModule::runProcess(const QString& program, const QStringList& arguments, double timeoutSeconds,
                             std::function<void(QString)> done) const
{
    ToolRunner::run(program, arguments, timeoutSeconds, Paths::home(), std::move(done));
}

std::optional<QString> ToolsModule::homePath(const std::optional<QString>& text) const
{
    return HomeGuard::homePath(text, Paths::home());
}

bool ToolsModule::isSecret(const QString& path) const
{
    return HomeGuard::isSecret(path, Paths::dataDir());
}

ToolFiles::Sources ToolsModule::sources() const
{
    // The belly is a function, so its files are listed afresh when asked for; the Desktop path and
    // the privacy pointer are fixed at this moment. Without a store the belly counts as empty.
    return ToolFiles::Sources{
        .desktop = Paths::desktop(),
        .belly = [store = m_store] { return store ? store->files() : QList<EatenFile>(); },
        .privacy = m_privacy,
    };
}

ToolFiles ToolsModule::files() const
{
    return ToolFiles(sources());
}

QStringList ToolsModule::desktopItems() const
{
    return files().desktopItems();
}

bool ToolsModule::powerEnabled() const
{
    // Reads the setting each time. The launch step asks only once, so turning the switch on later
    // does not start the early look for secrets.
    return m_prefs.get(powerSetting);
}

void ToolsModule::aiLog(const QString& line) const
{
    // Without a log service the line is dropped.
    if (m_log)
        m_log->append(line);
}
