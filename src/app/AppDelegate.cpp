#include "app/AppDelegate.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "main/Hub.h"
#include "main/LaunchDefaults.h"
#include "main/Sounds.h"
#include "main/Timers.h"
#include "main/Updater.h"
#include "main/views/HubShell.h"
#include "main/views/HubView.h"
#include "main/views/KeysShell.h"
#include "main/views/LaunchPicture.h"
#include "main/views/ShellParts.h"
#include "main/views/StatusMenu.h"
#include "main/views/TrayIcon.h"
#include "main/views/UpdateShell.h"

#include "ai/Brain.h"
#include "ai/Connections.h"
#include "ai/views/AIShell.h"
#include "automation/views/DeskShell.h"
#include "clipboard/views/ClipboardShell.h"
#include "belly/BellyShelf.h"
#include "belly/Store.h"
#include "platform/Paths.h"
#include "belly/views/BellyShell.h"
#include "chat/views/ChatShell.h"
#include "convert/views/ClickRipple.h"
#include "convert/views/ConvertShell.h"
#include "convert/views/Hand.h"
#include "daily/views/DailyShell.h"
#include "looks/Skin.h"
#include "looks/views/LooksShell.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/views/FeedbackShell.h"
#include "onboarding/views/OnboardingShell.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"
#include "platform/views/Overlay.h"
#include "devtools/views/DemoShell.h"
#include "privacy/Privacy.h"
#include "privacy/views/PrivacyShell.h"
#include "system/SystemWatch.h"
#include "system/views/SystemShell.h"
#include "tools/views/ToolsShell.h"
#include "voice/views/VoiceShell.h"
#include "main/ShellActionIds.h"
#include "main/ShellLaunchSteps.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace K = LaunchDefaults;

namespace {

Defaults& settings()
{
    return Defaults::standard();
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : AppDelegate(Parts{}, parent)
{
}

AppDelegate::AppDelegate(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // In this order; the store does its start-up file work here. Nothing
    // else starts a timer, observer or window before launching.
    m_store = m_parts.store ? m_parts.store
                            : std::make_shared<Store>(std::nullopt, std::nullopt, std::nullopt,
                                                      DesktopIcons::forSession(Paths::desktop()));
    m_stats = std::make_shared<UsageStats>(settings());
    m_store->setUsage(m_stats);
    m_store->setSettings(&settings());
    m_bubble = std::make_unique<Bubble>();
    m_hub = std::make_unique<Hub>(m_parts.ai);
    // The chat engine, then the background engine.
    // Both follow the program's AI switch, not only the build's default.
    // One privacy shield for the whole program: its tokens must mean the
    // same to every engine, tool and page.
    m_shield = std::make_unique<Privacy>(&settings());
    Privacy& shield = *m_shield;
    const Brain::Setup engine{.ai = m_parts.ai, .timers = m_parts.timers.get()};
    m_brain = std::make_unique<Brain>(shield, settings(), engine);
    m_helper = std::make_unique<Brain>(shield, settings(), engine);
    m_links = std::make_unique<Connections>(Connections::Setup{.ai = m_parts.ai, .settings = &settings()});
    m_system = std::make_unique<SystemWatch>();
    m_ripple = std::make_unique<ClickRipple>();
    m_hand = std::make_unique<Hand>();
    m_sounds = std::make_unique<Sounds>(settings());
    m_updater = m_parts.updater ? m_parts.updater : std::make_shared<Updater>(settings());

    m_shell = std::make_unique<ShellParts>(
        ShellParts::Given{m_parts.prompter, m_parts.opener, m_parts.timers, m_parts.desktop, m_parts.random,
                          m_parts.clock, &settings(), m_parts.ai},
        *m_sounds, *m_bubble);
    m_ripple->shapeWith(m_shell->desktop().shape);
    m_hand->shapeWith(m_shell->desktop().shape);
    m_shell->setMenuBuilder([this] { buildMenu(); });
    m_shell->services().publish<UsageStats>(*m_stats);

    // The modules, in layer order: a module is one line here.
    ShellParts& s = *m_shell;
    add<HubShell>(s, *m_hub).trayPlace = [this] { return m_tray ? m_shell->desktop().tray->iconRect() : QRect(); };
    add<KeysShell>(s, m_parts.hotKeys);
    add<UpdateShell>(s, *m_updater);
    add<PrivacyShell>(s, shield, [this] { return belly().bellyFileURLs(); });
    add<ConvertShell>(s, std::make_shared<BellyShelf>(m_store),
                      [this](const QList<QUrl>& urls, bool automatic) { belly().feed(urls, automatic); });
    add<BellyShell>(s, m_store, *m_hand);
    add<SystemShell>(s, *m_system);
    add<DeskShell>(s, belly());
    add<ClipboardShell>(s);
    add<DailyShell>(s, belly());
    add<LooksShell>(s);
    add<AIShell>(s, *m_brain, *m_links);
    add<ToolsShell>(s, *m_brain, *m_helper, m_parts.webAccess);
    add<ChatShell>(s, *m_brain, *m_helper);
    add<VoiceShell>(s, m_parts.speech, m_parts.hearing);
    add<OnboardingShell>(s, m_store, *m_ripple).quit = [this] {
        const bool ends = applicationShouldTerminate() == Quitting::Reply::TerminateNow;
        if (ends)
            QCoreApplication::quit();
        return ends;
    };
    add<FeedbackShell>(s, [store = m_store] { return store->logURL(); });
    add<DemoShell>(s, m_store);
    connect(&hubShell(), &HubShell::toggleRequested, this, &AppDelegate::hubToggleRequested);
    connect(&hubShell(), &HubShell::showRequested, this, &AppDelegate::hubShowRequested);

    declare();
    for (const auto& module : m_modules)
        module->declare();
    for (const auto& module : m_modules)
        module->link();
    launch();
    for (const auto& module : m_modules)
        module->launch();
}

AppDelegate::~AppDelegate()
{
    delete m_monster;
    delete m_menu;
    // The later a module, the more it may lean on the earlier ones.
    while (!m_modules.empty())
        m_modules.pop_back();
}

template <typename T, typename... Args>
T& AppDelegate::add(Args&&... args)
{
    auto module = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *module;
    m_shell->services().publish<T>(made);
    m_modules.push_back(std::move(module));
    return made;
}

template <typename T>
T& AppDelegate::module() const
{
    return m_shell->services().get<T>();
}

HubShell& AppDelegate::hubShell() { return module<HubShell>(); }
UpdateShell& AppDelegate::update() { return module<UpdateShell>(); }
PrivacyShell& AppDelegate::privacy() { return module<PrivacyShell>(); }
ConvertShell& AppDelegate::converter() { return module<ConvertShell>(); }
BellyShell& AppDelegate::belly() { return module<BellyShell>(); }
SystemShell& AppDelegate::systemShell() { return module<SystemShell>(); }
DeskShell& AppDelegate::desk() { return module<DeskShell>(); }
DailyShell& AppDelegate::daily() { return module<DailyShell>(); }
LooksShell& AppDelegate::looks() { return module<LooksShell>(); }
AIShell& AppDelegate::ai() { return module<AIShell>(); }
OnboardingShell& AppDelegate::onboarding() { return module<OnboardingShell>(); }
FeedbackShell& AppDelegate::feedback() { return module<FeedbackShell>(); }

// The root's own actions and rows: the program's life, the keys and the
// monster's window.
void AppDelegate::declare()
{
    ShellParts& s = *m_shell;
    s.addAction(ShellActionIds::quit, [this](QAction*) {
        if (applicationShouldTerminate() == Quitting::Reply::TerminateNow)
            QCoreApplication::quit();
    });
    s.addMenuRow(StatusMenu::Section::foot, 20,
                 [](StatusMenu::Builder& menu) { menu.item(L("Çık", "Quit"), ShellActionIds::quit); });
    s.addAction(ShellActionIds::becomeVisible, [this](QAction*) { m_shell->becomeVisible(false); });
}

void AppDelegate::launch()
{
    ShellParts& s = *m_shell;
    namespace Step = ShellLaunchSteps;
    s.addLaunchStep(10, Step::registerDefaults, [this] { m_shell->registerDefaults(); });
    s.addLaunchStep(20, Step::settingsBridge, [this] { m_shell->startObserving(); });
    // The modules install the monster's callbacks right after this step,
    // each the ones whose action it owns.
    s.addLaunchStep(50, Step::monsterWindow, [this] { placeMonster(); });
    s.addLaunchStep(60, Step::monsterShortcuts, [this] { m_shell->installShortcuts(m_monster); });
    s.addLaunchStep(70, Step::frameObserver, [this] {
        m_monster->show();
        m_monster->raise();
        m_monster->installEventFilter(this);
    });
    s.addLaunchStep(120, Step::statusMenu, [this] {
        if (m_parts.tray) {
            m_tray = new TrayIcon(*m_shell->desktop().tray, m_shell->timers(), this);
            m_tray->noHost = [this] { m_shell->report(TrayIcon::noHostLine(), 8); };
        }
        buildMenu();
    });
    s.addLaunchStep(140, Step::telemetry, [this] { startTelemetry(); });
    s.addLaunchStep(150, Step::languageObserver, [this] {
        connect(&settings(), &Defaults::changed, this, [this](const QString&) { languageCheck(); });
    });
}

MonsterView* AppDelegate::monster() const
{
    return m_monster;
}

QMenu* AppDelegate::menu() const
{
    return m_menu;
}

HubPopover* AppDelegate::popover() const
{
    return module<HubShell>().popover();
}

bool AppDelegate::invisible() const
{
    return m_shell->invisible();
}

const QList<MonsterState::Reaction>& AppDelegate::reactions() const
{
    return m_shell->reactions();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    m_stepsToRun = m_shell->launchSteps();
    runLaunchSteps();
}

void AppDelegate::runLaunchSteps()
{
    while (!m_stepsToRun.isEmpty()) {
        const ShellParts::Step step = m_stepsToRun.takeFirst();
        step.run();
        if (!step.name.isEmpty() && (m_launchSteps.isEmpty() || m_launchSteps.last() != step.name))
            m_launchSteps.append(step.name);
        // The user sees the monster before the rest of the launch is made.
        if (m_parts.firstFrameFirst && !m_waitedForFrame && m_monster && m_monster->isVisible()
            && !m_monster->framePainted() && !m_stepsToRun.isEmpty()) {
            m_waitedForFrame = true;
            m_waitingForFrame = true;
            connect(m_monster, &MonsterView::firstFramePainted, this, &AppDelegate::resumeLaunch,
                    Qt::SingleShotConnection);
            QTimer::singleShot(kFirstFrameWaitMs, this, &AppDelegate::resumeLaunch);
            return;
        }
    }
    if (m_reopenPending) {
        m_reopenPending = false;
        applicationShouldHandleReopen();
    }
}

void AppDelegate::resumeLaunch()
{
    if (!m_waitingForFrame)
        return;
    m_waitingForFrame = false;
    // After the paint has gone to the screen.
    QTimer::singleShot(0, this, &AppDelegate::runLaunchSteps);
}

QRect AppDelegate::monsterFrame()
{
    std::optional<QRect> mainVisible;
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        mainVisible = primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return LaunchDefaults::placeWindow(settings(), mainVisible, screens);
}

QByteArray AppDelegate::monsterLook()
{
    return Skin::stored(settings()).id.toUtf8() + ' '
        + QJsonDocument(Look::load(settings()).toJson()).toJson(QJsonDocument::Compact);
}

void AppDelegate::placeMonster()
{
    const QRect frame = monsterFrame();
    m_monster = new MonsterView(nullptr, frame.size(), m_shell->desktop().occlusion);
    Overlay::prepare(m_monster);
    m_monster->setGeometry(frame);
    m_monster->setCount(int(m_store->files().size()));
    m_shell->setMonster(m_monster);
    // Its first frame already wears the saved look.
    looks().applySavedSkin();
    if (m_parts.launchPicture)
        m_parts.launchPicture->handOver(m_monster, monsterLook());
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_monster || !m_monster->isVisible())
        return QObject::eventFilter(watched, event);
    // A drag moves the window a hundred times a second: its place is stored
    // once, where it is let go (a settings write in the middle of a drag
    // holds a frame back).
    const bool dragged = m_monster->monster().state().dragging;
    if ((event->type() == QEvent::Move && !dragged) || event->type() == QEvent::Resize
        || (event->type() == QEvent::MouseButtonRelease && dragged))
        frameChanged();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::frameChanged()
{
    const QString frame = LaunchDefaults::rectText(m_monster->geometry());
    if (K::frame.read(settings()) != frame)
        K::frame.write(settings(), frame);
}

void AppDelegate::startTelemetry()
{
    m_stats->count("acilis", 1);
    m_shell->timers().schedule("statsFlush", 40000, 0, this, [this] { m_stats->flush(); });
    m_shell->timers().schedule("stats", 21600000, 21600000, this, [this] { m_stats->flush(); });
}

void AppDelegate::languageCheck()
{
    const QString language = Lang::setting.read(settings());
    if (language == m_menuLanguage)
        return;
    buildMenu();
}

bool AppDelegate::applicationShouldHandleReopen()
{
    // The hub is made by a later launch step: a second start in the middle
    // of the launch is answered once the launch is done.
    if (m_parts.firstFrameFirst && (!m_launched || !m_stepsToRun.isEmpty())) {
        m_reopenPending = true;
        return false;
    }
    if (m_monster) {
        m_monster->show();
        m_monster->raise();
        m_monster->wake();
    }
    hubShell().showHub(QStringLiteral("belly"));
    return false;
}

Quitting::Reply AppDelegate::applicationShouldTerminate()
{
    return belly().shouldTerminate();
}

bool AppDelegate::handles(const QString& name) const
{
    return m_shell->handles(name);
}

void AppDelegate::run(const QString& name, QAction* item)
{
    m_shell->dispatch(name, item);
}

void AppDelegate::buildMenu()
{
    m_menuLanguage = Lang::setting.read(settings());
    QMenu* menu = StatusMenu::build(m_shell->menuRows(), guarded(this, [this](const QString& name, QAction* item) {
                                        run(name, item);
                                    }));
    // Items whose hub page is not there yet have nowhere to go.
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&AppDelegate::hubShowRequested));
    const bool settingsPage = popover() && popover()->view()->offers(HubTabs::settings);
    for (QAction* action : menu->findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (!name.isEmpty() && !action->menu() && action->isEnabled() && !handles(name)) {
            // A row bound to a name no module registered: a slip, said loudly.
            if (StatusMenu::bound(action))
                qCritical("AppDelegate: the menu item \"%s\" names an action no module registered",
                          qPrintable(name));
            action->setEnabled(false);
        }
        if ((name == QLatin1String(ShellActionIds::toggleBelly) && !popover() && !listened)
            || (name == QLatin1String(ShellActionIds::openSettings) && !settingsPage && !listened))
            action->setEnabled(false);
    }
    if (m_tray)
        m_tray->setMenu(menu);
    if (m_monster)
        m_monster->contextMenu = menu;
    if (m_menu)
        m_menu->deleteLater();
    m_menu = menu;
    m_shell->setMenu(menu);
}

bool AppDelegate::tutorialActive() const
{
    return module<OnboardingShell>().tutorialActive();
}
