/*
 * Wires the program together in the constructor and starts it later, when
 * applicationDidFinishLaunching() runs the collected launch steps. The long-lived parts come
 * first, then the modules that borrow them, then one round each of declare, link and launch over
 * all the modules. The steps wait in m_stepsToRun, so the launch can pause for the monster's first
 * frame and go on from resumeLaunch(). Menu items reach the modules by name, through run() and the
 * frame.
 */
#include "app/AppDelegate.h"
#include "app/Launch.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "frame/Hub.h"
#include "frame/LaunchDefaults.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/Updater.h"
#include "frame/views/HubModule.h"
#include "frame/views/HubView.h"
#include "frame/views/KeysModule.h"
#include "frame/views/LaunchPicture.h"
#include "frame/views/FrameParts.h"
#include "frame/views/StatusMenu.h"
#include "frame/views/TrayIcon.h"
#include "frame/views/UpdateModule.h"

#include "ai/Brain.h"
#include "ai/Connections.h"
#include "ai/views/AIModule.h"
#include "desk/views/DeskModule.h"
#include "clipboard/views/ClipboardModule.h"
#include "belly/BellyShelf.h"
#include "belly/Store.h"
#include "platform/Paths.h"
#include "belly/views/BellyModule.h"
#include "chat/views/ChatModule.h"
#include "convert/views/ClickRipple.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/Hand.h"
#include "daily/views/DailyModule.h"
#include "looks/views/LooksModule.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/views/FeedbackModule.h"
#include "onboarding/views/OnboardingModule.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"
#include "platform/views/Overlay.h"
#include "devtools/views/DemoModule.h"
#include "privacy/Privacy.h"
#include "privacy/views/PrivacyModule.h"
#include "system/SystemWatch.h"
#include "system/views/SystemModule.h"
#include "tools/views/ToolsModule.h"
#include "voice/views/VoiceModule.h"
#include "frame/FrameActionIds.h"
#include "frame/FrameLaunchSteps.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

namespace K = LaunchDefaults;

namespace {

// A free function rather than a member, so the static monsterFrame() and monsterLook() can read
// the settings without a delegate.
Defaults& settings()
{
    return Defaults::standard();
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : AppDelegate(Parts{}, parent)
{
}

// The parts are moved into m_parts first, so the body reads m_parts and never the emptied
// parameter.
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
    // Both engines get the same setup. The timers go in as a plain pointer, null when none were
    // handed in; m_parts owns them and, as the first member declared, is destroyed last.
    const Brain::Setup engine{.ai = m_parts.ai, .timers = m_parts.timers.get()};
    m_brain = std::make_unique<Brain>(shield, settings(), engine);
    m_helper = std::make_unique<Brain>(shield, settings(), engine);
    m_links = std::make_unique<Connections>(Connections::Setup{.ai = m_parts.ai, .settings = &settings()});
    m_system = std::make_unique<SystemWatch>();
    m_ripple = std::make_unique<ClickRipple>();
    m_hand = std::make_unique<Hand>();
    m_sounds = std::make_unique<Sounds>(settings());
    m_updater = m_parts.updater ? m_parts.updater : std::make_shared<Updater>(settings());

    // The sounds and the bubble are dereferenced here, so both must have been made by now.
    m_frame = std::make_unique<FrameParts>(
        FrameParts::Given{m_parts.prompter, m_parts.opener, m_parts.timers, m_parts.desktop, m_parts.random,
                          m_parts.clock, &settings(), m_parts.ai},
        *m_sounds, *m_bubble);
    // The ripple and the hand are older than the frame, so they can get the desktop's shape only
    // now.
    m_ripple->shapeWith(m_frame->desktop().shape);
    m_hand->shapeWith(m_frame->desktop().shape);
    m_frame->setMenuBuilder([this] { buildMenu(); });
    m_frame->services().publish<UsageStats>(*m_stats);

    // The modules, in layer order: a module is one line here.
    FrameParts& s = *m_frame;
    // The tray icon is made by a later launch step, so m_tray is read when the place is asked for.
    // Until then, or when the tray is switched off, the answer is an empty rectangle.
    add<HubModule>(s, *m_hub).trayPlace = [this] { return m_tray ? m_frame->desktop().tray->iconRect() : QRect(); };
    add<KeysModule>(s, m_parts.hotKeys);
    add<UpdateModule>(s, *m_updater);
    // BellyModule is added further down. The lambdas here and in the next module look it up when
    // they are called, and must not be called before it is added.
    add<PrivacyModule>(s, shield, [this] { return belly().bellyFileURLs(); });
    add<ConvertModule>(s, std::make_shared<BellyShelf>(m_store),
                       [this](const QList<QUrl>& urls, bool automatic) { belly().feed(urls, automatic); });
    add<BellyModule>(s, m_store, *m_hand);
    add<SystemModule>(s, *m_system);
    // Here belly() is looked up at once, so BellyModule has to be added before this line. The same
    // holds for DailyModule.
    add<DeskModule>(s, belly());
    add<ClipboardModule>(s);
    add<DailyModule>(s, belly());
    add<LooksModule>(s);
    add<AIModule>(s, *m_brain, *m_links);
    add<ToolsModule>(s, *m_brain, *m_helper, m_parts.webAccess);
    add<ChatModule>(s, *m_brain, *m_helper);
    add<VoiceModule>(s, m_parts.speech, m_parts.hearing);
    // Tells the module whether the program is really ending, so a refused quit can be told from an
    // accepted one.
    add<OnboardingModule>(s, m_store, *m_ripple).quit = [this] {
        const bool ends = applicationShouldTerminate() == Quitting::Reply::TerminateNow;
        if (ends)
            QCoreApplication::quit();
        return ends;
    };
    // The lambda holds its own share of the store, which therefore lives at least as long as the
    // lambda does.
    add<FeedbackModule>(s, [store = m_store] { return store->logURL(); });
    add<DemoModule>(s, m_store);
    // The hub's requests are passed on as the delegate's own signals. buildMenu() checks whether
    // anyone listens to hubShowRequested before it dims the hub's items.
    connect(&hubModule(), &HubModule::toggleRequested, this, &AppDelegate::hubToggleRequested);
    connect(&hubModule(), &HubModule::showRequested, this, &AppDelegate::hubShowRequested);

    // A round ends before the next begins, so when a module links, every module has already
    // declared. The root goes ahead of the modules in the declare and launch rounds.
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
    // The window and the menu go first, while the modules that their callbacks reach still exist.
    // Both pointers are QPointers, so one whose object is already gone reads as null and its
    // delete does nothing.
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
    // The module lives on the heap, so this reference stays good when m_modules grows and moves
    // its pointers.
    T& made = *module;
    m_frame->services().publish<T>(made);
    m_modules.push_back(std::move(module));
    return made;
}

// Finds a module by the type that add() published it under, so add<T>() must have run first.
template <typename T>
T& AppDelegate::module() const
{
    return m_frame->services().get<T>();
}

HubModule& AppDelegate::hubModule() { return module<HubModule>(); }
UpdateModule& AppDelegate::update() { return module<UpdateModule>(); }
PrivacyModule& AppDelegate::privacy() { return module<PrivacyModule>(); }
ConvertModule& AppDelegate::converter() { return module<ConvertModule>(); }
BellyModule& AppDelegate::belly() { return module<BellyModule>(); }
SystemModule& AppDelegate::systemModule() { return module<SystemModule>(); }
DeskModule& AppDelegate::desk() { return module<DeskModule>(); }
DailyModule& AppDelegate::daily() { return module<DailyModule>(); }
LooksModule& AppDelegate::looks() { return module<LooksModule>(); }
AIModule& AppDelegate::ai() { return module<AIModule>(); }
OnboardingModule& AppDelegate::onboarding() { return module<OnboardingModule>(); }
FeedbackModule& AppDelegate::feedback() { return module<FeedbackModule>(); }

// The root's own actions and rows: the program's life, the keys and the
// monster's window.
void AppDelegate::declare()
{
    FrameParts& s = *m_frame;
    // With any reply other than TerminateNow, the program simply stays open.
    s.addAction(FrameActionIds::quit, [this](QAction*) {
        if (applicationShouldTerminate() == Quitting::Reply::TerminateNow)
            QCoreApplication::quit();
    });
    s.addMenuRow(StatusMenu::Section::foot, 20,
                 [](StatusMenu::Builder& menu) { menu.item(L("Çık", "Quit"), FrameActionIds::quit); });
    s.addAction(FrameActionIds::becomeVisible, [this](QAction*) { m_frame->becomeVisible(false); });
}

// Only registers the steps; none of them runs here. Steps 60 and 70 use m_monster, which step 50
// creates, so they must stay behind it.
void AppDelegate::launch()
{
    FrameParts& s = *m_frame;
    namespace Step = FrameLaunchSteps;
    s.addLaunchStep(10, Step::registerDefaults, [this] { m_frame->registerDefaults(); });
    s.addLaunchStep(20, Step::settingsBridge, [this] { m_frame->startObserving(); });
    // The modules install the monster's callbacks right after this step,
    // each the ones whose action it owns.
    s.addLaunchStep(50, Step::monsterWindow, [this] { placeMonster(); });
    s.addLaunchStep(60, Step::monsterShortcuts, [this] { m_frame->installShortcuts(m_monster); });
    // The filter goes on after show(), so events delivered during the first showing do not reach
    // frameChanged().
    s.addLaunchStep(70, Step::frameObserver, [this] {
        m_monster->show();
        m_monster->raise();
        m_monster->installEventFilter(this);
    });
    s.addLaunchStep(120, Step::statusMenu, [this] {
        // The tray icon is made before the menu, because buildMenu() hands the finished menu to
        // m_tray if there is one.
        if (m_parts.tray) {
            m_tray = new TrayIcon(*m_frame->desktop().tray, m_frame->timers(), this);
            m_tray->noHost = [this] { m_frame->report(TrayIcon::noHostLine(), 8); };
        }
        buildMenu();
    });
    s.addLaunchStep(140, Step::telemetry, [this] { startTelemetry(); });
    s.addLaunchStep(150, Step::languageObserver, [this] {
        // The signal's argument is ignored: languageCheck() compares the language itself and
        // returns early when another setting changed.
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

// May be null, as buildMenu() allows for.
HubPopover* AppDelegate::popover() const
{
    return module<HubModule>().popover();
}

bool AppDelegate::invisible() const
{
    return m_frame->invisible();
}

const QList<MonsterState::Reaction>& AppDelegate::reactions() const
{
    return m_frame->reactions();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // A second call must not queue and run the steps again.
    if (m_launched)
        return;
    m_launched = true;
    m_stepsToRun = m_frame->launchSteps();
    runLaunchSteps();
}

// Takes each step off the queue before running it, so a call after a pause goes on with the next
// step and repeats none.
void AppDelegate::runLaunchSteps()
{
    while (!m_stepsToRun.isEmpty()) {
        const FrameParts::Step step = m_stepsToRun.takeFirst();
        step.run();
        // Unnamed steps leave no trace, and neighbours with the same name count once: "a", "a",
        // "", "a", "b" is recorded as "a", "b".
        if (!step.name.isEmpty() && (m_launchSteps.isEmpty() || m_launchSteps.last() != step.name))
            m_launchSteps.append(step.name);
        // The user sees the monster before the rest of the launch is made.
        if (m_parts.firstFrameFirst && !m_waitedForFrame && m_monster && m_monster->isVisible()
            && !m_monster->framePainted() && !m_stepsToRun.isEmpty()) {
            // m_waitedForFrame stays set, so the launch pauses at most once. m_waitingForFrame is
            // cleared by whichever comes first, the paint or the timer, and the later one then
            // finds nothing to do in resumeLaunch().
            m_waitedForFrame = true;
            m_waitingForFrame = true;
            connect(m_monster, &MonsterView::firstFramePainted, this, &AppDelegate::resumeLaunch,
                    Qt::SingleShotConnection);
            // Without this limit, a window that never gets painted would hold back the remaining
            // steps for good.
            QTimer::singleShot(kFirstFrameWaitMs, this, &AppDelegate::resumeLaunch);
            return;
        }
    }
    // By now the queue is empty and m_launched is set, so the repeated request passes the check
    // that put it off.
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
    return LaunchDefaults::placeWindow(settings(), Launch::mainScreenArea(), Launch::screenAreas());
}

QByteArray AppDelegate::monsterLook()
{
    return Launch::monsterLook(settings());
}

void AppDelegate::placeMonster()
{
    const QRect frame = monsterFrame();
    // It has no parent and so is a window of its own, which the destructor has to delete.
    m_monster = new MonsterView(nullptr, frame.size(), m_frame->desktop().occlusion);
    Overlay::prepare(m_monster);
    m_monster->setGeometry(frame);
    m_monster->setCount(int(m_store->files().size()));
    m_frame->setMonster(m_monster);
    // Its first frame already wears the saved look.
    looks().applySavedSkin();
    if (m_parts.launchPicture)
        m_parts.launchPicture->handOver(m_monster, monsterLook());
}

// Only watches: each event is passed on to the base class, whose answer is returned. Moves of a
// hidden monster are not stored.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_monster || !m_monster->isVisible())
        return QObject::eventFilter(watched, event);
    // A drag moves the window a hundred times a second: its place is stored
    // once, where it is let go (a settings write in the middle of a drag
    // holds a frame back).
    const bool dragged = m_monster->monster().state().dragging;
    // A filter sees an event before the monster's own handler does, so at the release that ends a
    // drag, the dragging flag is still set and the final place gets stored.
    if ((event->type() == QEvent::Move && !dragged) || event->type() == QEvent::Resize
        || (event->type() == QEvent::MouseButtonRelease && dragged))
        frameChanged();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::frameChanged()
{
    const QString frame = LaunchDefaults::rectText(m_monster->geometry());
    // Several events can report the same geometry, and only a changed one is worth a settings
    // write.
    if (K::frame.read(settings()) != frame)
        K::frame.write(settings(), frame);
}

void AppDelegate::startTelemetry()
{
    // This start is counted before the flushes are scheduled, so the first one already includes
    // it.
    m_stats->count("acilis", 1);
    m_frame->timers().schedule("statsFlush", 40000, 0, this, [this] { m_stats->flush(); });
    m_frame->timers().schedule("stats", 21600000, 21600000, this, [this] { m_stats->flush(); });
}

// The menu's texts are fixed when it is built, so a new language needs a new menu. buildMenu()
// notes the language it used in m_menuLanguage, which is what makes this comparison work.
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
        // This is a flag and not a count: several starts during the launch are answered by showing
        // the hub once.
        m_reopenPending = true;
        return false;
    }
    if (m_monster) {
        m_monster->show();
        m_monster->raise();
        m_monster->wake();
    }
    hubModule().showHub(QStringLiteral("belly"));
    return false;
}

// The menu's quit action and the onboarding module's quit both ask here, so the belly can hold
// back either.
Quitting::Reply AppDelegate::applicationShouldTerminate()
{
    return belly().shouldTerminate();
}

bool AppDelegate::handles(const QString& name) const
{
    return m_frame->handles(name);
}

void AppDelegate::run(const QString& name, QAction* item)
{
    m_frame->dispatch(name, item);
}

void AppDelegate::buildMenu()
{
    m_menuLanguage = Lang::setting.read(settings());
    QMenu* menu = StatusMenu::build(m_frame->menuRows(), guarded(this, [this](const QString& name, QAction* item) {
                                        run(name, item);
                                    }));
    // Items whose hub page is not there yet have nowhere to go.
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&AppDelegate::hubShowRequested));
    // Without a popover there is no settings page either, and the null check has to come first.
    const bool settingsPage = popover() && popover()->view()->offers(HubTabs::settings);
    // The search is recursive, so items inside submenus are checked too.
    for (QAction* action : menu->findChildren<QAction*>()) {
        const QString name = action->objectName();
        // Unnamed items, submenu titles and items that are already dimmed are left alone.
        if (!name.isEmpty() && !action->menu() && action->isEnabled() && !handles(name)) {
            // A row bound to a name no module registered: a slip, said loudly.
            if (StatusMenu::bound(action))
                qCritical("AppDelegate: the menu item \"%s\" names an action no module registered",
                          qPrintable(name));
            action->setEnabled(false);
        }
        // A listener can answer in place of the popover. With nobody listening, a missing popover
        // dims both items, while a popover without a settings page dims only openSettings.
        if ((name == QLatin1String(FrameActionIds::toggleBelly) && !popover() && !listened)
            || (name == QLatin1String(FrameActionIds::openSettings) && !settingsPage && !listened))
            action->setEnabled(false);
    }
    if (m_tray)
        m_tray->setMenu(menu);
    if (m_monster)
        m_monster->contextMenu = menu;
    // The rebuild may have been set off by an item of the old menu, so that menu is deleted only
    // once control is back in the event loop. The tray and the monster already hold the new one.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = menu;
    m_frame->setMenu(menu);
}

bool AppDelegate::tutorialActive() const
{
    return module<OnboardingModule>().tutorialActive();
}
