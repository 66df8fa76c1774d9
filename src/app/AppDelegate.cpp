#include "app/AppDelegate.h"

#include "base/Features.h"
#include "base/Lang.h"
#include "main/LaunchDefaults.h"
#include "main/LoginItem.h"
#include "main/Sounds.h"
#include "main/Timers.h"
#include "main/Updater.h"
#include "main/Hub.h"
#include "base/UsageStats.h"
#include "main/views/HubPopover.h"
#include "main/views/HubView.h"
#include "main/views/StatusMenu.h"
#include "main/views/TrayIcon.h"

#include "automation/FolderRules.h"
#include "automation/ScheduledCleanup.h"
#include "belly/BellyTime.h"
#include "belly/Store.h"
#include "convert/views/ClickRipple.h"
#include "convert/views/Hand.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/HotKeys.h"
#include "platform/Opener.h"
#include "platform/views/Overlay.h"
#include "platform/views/WidgetPrompter.h"
#include "privacy/Privacy.h"
#include "privacy/views/PrivacyView.h"
#include "system/SystemWatch.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QMutex>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QScreen>
#include <QSessionManager>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace K = LaunchDefaults;

namespace {

Defaults& settings()
{
    return Defaults::standard();
}

QStringList paths(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            out.append(url.toLocalFile());
    return out;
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
    // In field order; the store does its start-up file work here. Nothing
    // else starts a timer, observer or window before launching.
    m_store = m_parts.store ? m_parts.store : std::make_shared<Store>();
    // Seam: the screenshot watcher is built here when it arrives.
    m_bubble = std::make_unique<Bubble>();
    m_hub = std::make_unique<Hub>();
    // Seam: the two AI engines (chat and background) and the chat model are
    // built here when they arrive.
    m_system = std::make_unique<SystemWatch>();
    // Seam: speech input, the video watch, the question card, present mode,
    // the screenshot burst detector (5 within 600 s), the clipboard history
    // and the speech synthesizer are built here when they arrive.
    m_ripple = std::make_unique<ClickRipple>();
    m_hand = std::make_unique<Hand>();
    // Seam: the format ring and the place card are built here when they arrive.
    m_sounds = std::make_unique<Sounds>(settings());
    if (!m_parts.prompter)
        m_parts.prompter = std::make_shared<WidgetPrompter>();
    if (!m_parts.opener)
        m_parts.opener = std::make_shared<DesktopOpener>();
    if (!m_parts.timers)
        m_parts.timers = std::make_shared<QtTimers>();
    installActions();
    rulesTick = [this] {
        // A due scheduled tidy sorts the Desktop by the rules.
        // Seam: the once-a-day automatic rules run here with daily life.
        const QDateTime now = QDateTime::currentDateTime();
        if (!ScheduledCleanup::isDue(now))
            return;
        ScheduledCleanup::markRan(now);
        BellyActions::applyFolderRules(FolderRules::tidyPlan(BellyActions::visibleItems(m_store->desktopDir())),
                                       *m_store);
    };
}

AppDelegate::~AppDelegate()
{
    delete m_privacyWindow;
    delete m_popover;
    delete m_monster;
    delete m_menu;
}

void AppDelegate::later(const QString& name, int ms, std::function<void()> fn)
{
    m_parts.timers->schedule(name, ms, 0, this, std::move(fn));
}

double AppDelegate::random() const
{
    return m_parts.random ? m_parts.random() : QRandomGenerator::global()->generateDouble();
}

QMenu* AppDelegate::menu() const
{
    return m_menu;
}

MonsterView* AppDelegate::monster() const
{
    return m_monster;
}

QWidget* AppDelegate::window() const
{
    return m_monster;
}

bool AppDelegate::talkOn() const
{
    return settings().boolean(K::talkKey, true);
}

void AppDelegate::react(MonsterState::Reaction reaction)
{
    m_reactions.append(reaction);
    if (m_monster)
        m_monster->react(reaction);
}

// ---------------------------------------------------------------- launching

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    K::registerDefaults(settings());
    step("registerDefaults");

    // Seam: the settings bridge (AppActions) gets applyOption and runAction
    // here once the settings page exists.

    // The shield asks from any thread, so it reads a copy of the belly's
    // places kept under a lock, refreshed whenever the records change.
    struct Places {
        QMutex lock;
        QList<QPair<QString, QString>> items; // standardised location, original path
    };
    auto places = std::make_shared<Places>();
    const auto refresh = [places, store = m_store.get()] {
        QList<QPair<QString, QString>> items;
        for (const EatenFile& file : store->files())
            items.append({Store::standardize(file.location()), file.path});
        QMutexLocker locker(&places->lock);
        places->items = items;
    };
    refresh();
    // A large meal publishes once per item: rebuild the copy once per turn.
    auto queued = std::make_shared<bool>(false);
    connect(m_store.get(), &Store::filesChanged, this, [this, queued, refresh] {
        if (*queued)
            return;
        *queued = true;
        QTimer::singleShot(0, this, [queued, refresh] {
            *queued = false;
            refresh();
        });
    });
    QPointer<AppDelegate> weak(this);
    Privacy::shared().setOriginalFor([weak, places](const QString& path) -> std::optional<QString> {
        if (!weak)
            return std::nullopt;
        const QString wanted = Store::standardize(path);
        QMutexLocker locker(&places->lock);
        for (const auto& [location, original] : places->items)
            if (location == wanted)
                return original;
        return std::nullopt;
    });
    step("originalFor");

    // Seam: the Private files window opens from here (its notification),
    // and the terms question is asked 0.8 s after launch, once onboarding exists.

    placeMonster();
    step("monsterWindow");
    installMonsterCallbacks();
    step("monsterCallbacks");
    m_monster->show();
    m_monster->raise();
    m_monster->installEventFilter(this);
    step("frameObserver");

    setUpHub();
    step("hubPopover");
    // Seam: the engines' tools are set up here.

    LaunchDefaults::storeIfAbsent(settings(), BellyTime::fromDate(QDateTime::currentDateTimeUtc()));
    step("storeIfAbsent");

    m_system->onStrain = [weak](double, std::optional<AppLoad> heaviest) {
        if (!weak || weak->m_invisible)
            return;
        // The strain line itself belongs to the system watch.
        weak->react(MonsterState::Reaction::Yuck);
    };
    if (settings().boolean(K::systemKey, true))
        m_system->start();
    step("systemWatch");

    // Seam: engine logs, chat callbacks and hub usage reports go here.

    connect(m_store.get(), &Store::filesChanged, this, [this] {
        if (m_monster)
            m_monster->setCount(int(m_store->files().size()));
    });
    step("filesWatch");

    if (m_parts.tray)
        m_tray = new TrayIcon(this);
    buildMenu();
    step("statusMenu");

    startTelemetry();
    step("telemetry");

    connect(&settings(), &Defaults::changed, this, [this](const QString&) { languageCheck(); });
    step("languageObserver");

    m_parts.timers->schedule("nudge", 20000, 1800000, this, [this] {
        if (nudgeIfMessy)
            nudgeIfMessy();
    });
    step("nudgeTimer");

    // Seam: the Downloads watch and the saved skin and look start here.

    m_parts.timers->schedule("jobs", 60000, 60000, this, [this] {
        if (Features::ai && jobTick)
            jobTick();
        if (rulesTick)
            rulesTick();
    });
    step("jobTimer");

    m_parts.timers->schedule("life", 600000, 600000, this, [this] {
        if (lifeTick)
            lifeTick();
    });
    step("lifeTimer");

    // Seam: the companion's set-up (login item on first run, daily greeting,
    // care timer) runs here.

    registerHotKeys(true);
    step("talkHotKeys");

    // Seam: the speech synthesizer, the video watch and present mode are wired here.

    if (!settings().boolean(K::presentResetKey, false)) {
        settings().set(K::presentResetKey, true);
        settings().set(K::presentAutoKey, false);
    }
    step("presentReset");

    // Seam: automatic present mode and the clipboard history start here
    // when their settings are on.

    registerHotKeys(false);
    reportTakenKeys();
    step("bellyHotKey");

    // Seam: the screenshot watcher's handler is installed and started here.

    if (!settings().boolean(K::setUpKey, false)) {
        settings().set(K::setUpKey, true);
        later("hello", 1500, [this] { firstRunHello(); });
    }
    step("firstRun");

    if (m_store->hasStash())
        m_store->unstashDesktop();
    step("stash");

    // Logging out asks like the Quit item does, where the session lets us ask.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!m_store->files().isEmpty() && manager.allowsInteraction()) {
            const Quitting::Reply reply = applicationShouldTerminate();
            manager.release();
            if (reply == Quitting::Reply::Cancel)
                manager.cancel();
        }
    });
}

void AppDelegate::placeMonster()
{
    std::optional<QRect> mainVisible;
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        mainVisible = primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QRect frame = LaunchDefaults::placeWindow(settings(), mainVisible, screens);

    m_monster = new MonsterView(nullptr, frame.size());
    Overlay::prepare(m_monster);
    m_monster->setGeometry(frame);
    m_monster->setCount(int(m_store->files().size()));
}

void AppDelegate::installMonsterCallbacks()
{
    QPointer<AppDelegate> weak(this);
    m_monster->onEat = [weak](const QList<QUrl>& urls) {
        // Seam: the format ring hides here before eating.
        if (weak)
            weak->feed(urls, false);
    };
    m_monster->onDragEnter = [weak](const QList<QUrl>&) {
        // Seam: the format ring shows the conversions common to the dragged files.
    };
    m_monster->onClick = [weak] {
        if (!weak)
            return;
        if (weak->m_invisible)
            weak->becomeVisible(false);
        else
            weak->toggleHub("belly");
    };
    m_monster->onTickle = [weak] {
        if (!weak)
            return;
        // Seam: quiet while the guided tour runs, once the tour exists.
        weak->play("Purr");
        weak->quip(L(QStringList{"Hahaha yapma! Gıdıklanıyorum!", "Hihihi, orası olmaz!",
                                 "Dur dur, gülmekten patlayacağım!", "Ahaha, tamam tamam, pes!"},
                     QStringList{"Hahaha stop! That tickles!", "Hihihi, not there!",
                                 "Stop, I'm gonna burst laughing!", "Ahaha, okay okay, I give up!"}),
                   1.0, 3.0);
    };
    m_monster->onHoldStart = [weak] {
        if (weak)
            weak->startPushToTalk();
    };
    m_monster->onHoldEnd = [weak] {
        if (weak)
            weak->endPushToTalk();
    };
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_monster && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_monster->isVisible())
        frameChanged();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::frameChanged()
{
    settings().set(K::frameKey, LaunchDefaults::rectText(m_monster->geometry()));
}

void AppDelegate::registerHotKeys(bool talk)
{
    if (!m_parts.hotKeys)
        return;
    if (!m_hotKeys)
        m_hotKeys = new HotKeys(this);
    QPointer<AppDelegate> weak(this);
    const quint16 mods = HotKeys::kSuper | HotKeys::kAlt;
    QStringList taken;
    // Super+Alt+J and L come first, K a few steps later.
    if (talk) {
        if (Features::ai
            && m_hotKeys->add('j', mods, [weak] { if (weak) weak->toggleTalkPanel(); }) == HotKeys::Result::Taken)
            taken.append("Super+Alt+J");
        if (m_hotKeys->add('l', mods, [weak] { if (weak) weak->startPushToTalk(); },
                           [weak] { if (weak) weak->endPushToTalk(); })
            == HotKeys::Result::Taken)
            taken.append("Super+Alt+L");
    } else {
        if (m_hotKeys->add('k', mods, [weak] {
                if (!weak)
                    return;
                if (weak->m_invisible)
                    weak->becomeVisible(false);
                else
                    weak->toggleHub("belly");
            }) == HotKeys::Result::Taken)
            taken.append("Super+Alt+K");
    }
    m_takenKeys += taken;
}

void AppDelegate::reportTakenKeys()
{
    // A key another program holds never reaches us: say so once, for all of them.
    if (m_takenKeys.isEmpty() || !m_monster)
        return;
    m_bubble->say(L("\\(keys) kısayolunu başka bir program kullanıyor; bu kısayol çalışmayacak.",
                    "Another program already uses \\(keys), so that shortcut won't work.",
                    {m_takenKeys.join(", ")}),
                  m_monster, 6);
}

void AppDelegate::startTelemetry()
{
    Updater& updater = Updater::shared();
    updater.setPrompter(m_parts.prompter.get());
    updater.setOpener(m_parts.opener.get());
    QPointer<AppDelegate> weak(this);
    updater.onFound = [weak](const Updater::Release&) {
        if (!weak)
            return;
        weak->buildMenu();
        if (!weak->m_monster)
            return;
        weak->m_monster->wake();
        weak->m_bubble->say(L("Yeni sürümüm çıktı! Menüden \"Yeni sürümü indir\"e bas.",
                              "A new version of me is out! Click \"Download new version\" in the menu."),
                            weak->m_monster, 8, [] { Updater::shared().install(); });
    };
    updater.start();
    // Seam: the crash-report offer starts here.
    UsageStats::shared().count("acilis", 1);
    m_parts.timers->schedule("statsFlush", 40000, 0, this, [] { UsageStats::shared().flush(); });
    m_parts.timers->schedule("stats", 21600000, 21600000, this, [] { UsageStats::shared().flush(); });

    const QString name = settings().string(K::userNameKey, QString()).trimmed();
    if (name.isEmpty())
        return;
    const QString today = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).left(10);
    if (settings().string(K::greetDayKey, QString()) == today)
        return;
    settings().set(K::greetDayKey, today);
    later("greeting", 5000, [this, name] {
        if (m_invisible || !m_monster)
            return;
        m_monster->wake();
        m_bubble->say(L("Selam \\(name)! 👋", "Hi \\(name)! 👋", {name}), m_monster, 4);
    });
}

void AppDelegate::languageCheck()
{
    const QString language = settings().string(Lang::key, "auto");
    if (language == m_menuLanguage)
        return;
    buildMenu();
    // Seam: the chat model translates its built-in modes here.
}

void AppDelegate::firstRunHello()
{
    if (!m_monster)
        return;
    m_monster->wake();
    react(MonsterState::Reaction::Happy);
    quip({L("Selam! Ben Nomlet. Bana tıkla ya da dosya sürükle; masaüstünü ben toplarım.",
            "Hi! I'm Nomlet. Click me or drag a file onto me; I'll tidy your desktop.")},
         1.0, 8.0);
}

// ---------------------------------------------------------------- reopen and quit

bool AppDelegate::applicationShouldHandleReopen()
{
    if (m_monster) {
        m_monster->show();
        m_monster->raise();
        m_monster->wake();
    }
    showHub("belly");
    return false;
}

Quitting::Reply AppDelegate::applicationShouldTerminate()
{
    return Quitting::shouldTerminate(*m_store, *m_parts.prompter);
}

void AppDelegate::quit()
{
    if (applicationShouldTerminate() == Quitting::Reply::TerminateNow)
        QCoreApplication::quit();
}

// ---------------------------------------------------------------- menu

void AppDelegate::installActions()
{
    m_actions = {
        {"eatDesktop", [this](QAction*) { eatDesktop(); }},
        {"spitLast", [this](QAction*) { spitLast(); }},
        {"toggleBelly", [this](QAction*) { toggleBelly(); }},
        {"restoreEverything", [this](QAction*) { restoreEverything(); }},
        {"openSettings", [this](QAction*) { openSettings(); }},
        {"quit", [this](QAction*) { quit(); }},
        {"togglePresentAuto", [this](QAction* a) { togglePresentAuto(a); }},
        {"saveLayoutNow", [this](QAction*) { saveLayoutNow(); }},
        {"restoreLayoutNow", [this](QAction*) { restoreLayoutNow(); }},
        {"toggleSweepReminder", [this](QAction* a) { toggleSweepReminder(a); }},
        {"toggleVideoHide", [this](QAction* a) { toggleVideoHide(a); }},
        {"toggleCare", [this](QAction* a) { toggleCare(a); }},
        {"downloadUpdate", [](QAction*) { Updater::shared().install(); }},
        {"pickRuleFolder", [this](QAction* a) {
             const FolderRules::PickResult result = FolderRules::pick(a->data().toInt(), *m_parts.prompter);
             if (result.changed)
                 buildMenu();
             if (!result.line.isEmpty())
                 quip({result.line});
         }},
        {"clearRules", [this](QAction*) {
             FolderRules::clearAll();
             buildMenu();
         }},
    };
    if (Features::ai)
        m_actions.insert("toggleTalkPanel", [this](QAction*) { toggleTalkPanel(); });
    // Seam: "nap", "toggleFocus" and "openWeeklyReport" (daily life),
    // "togglePresent", "sweepDownloadsNow", "copyFromHistory" and
    // "toggleClipboard" (desk automation) join this table with their
    // subsystems; until then their items are dimmed.
}

void AppDelegate::dispatch(const QString& name, QAction* item)
{
    const auto action = m_actions.constFind(name);
    if (action != m_actions.constEnd())
        (*action)(item);
}

void AppDelegate::buildMenu()
{
    m_menuLanguage = settings().string(Lang::key, "auto");
    StatusMenu::Model model;
    model.ai = Features::ai;
    model.savedLayout = m_store->savedLayoutDate().has_value();
    model.presentAuto = settings().boolean(K::presentAutoKey, false);
    model.clipboardOn = settings().boolean(K::clipKey, true);
    model.sweepReminder = settings().boolean(K::sweepKey, true);
    model.videoHide = settings().boolean(K::videoHideKey, true);
    model.care = settings().boolean(K::careKey, true);
    if (const auto& release = Updater::shared().available())
        model.updateVersion = release->version;
    for (const FolderRules::Kind& kind : FolderRules::kinds())
        model.rules.append({FolderRules::menuTitle(kind), FolderRules::folder(kind.key).has_value()});
    model.anyRule = FolderRules::any();
    // Seam: nap, focus, present mode and the clipboard entries fill the
    // model when their subsystems arrive.

    QPointer<AppDelegate> weak(this);
    QMenu* menu = StatusMenu::build(model, [weak](const QString& name, QAction* item) {
        if (weak)
            weak->dispatch(name, item);
    });
    const QList<QAction*> all = menu->findChildren<QAction*>();
    for (QAction* action : all) {
        const QString name = action->objectName();
        if (!name.isEmpty() && !action->menu() && action->isEnabled() && !handles(name))
            action->setEnabled(false);
        // Items whose hub page is not there yet have nowhere to go.
        const bool listened = isSignalConnected(QMetaMethod::fromSignal(&AppDelegate::hubShowRequested));
        if ((name == QLatin1String("toggleBelly") && !m_popover && !listened)
            || (name == QLatin1String("openSettings") && !(m_popover && m_popover->view()->offers(HubTab::settings))
                && !listened))
            action->setEnabled(false);
    }
    if (m_tray)
        m_tray->setMenu(menu);
    if (m_monster)
        m_monster->contextMenu = menu;
    if (m_menu)
        m_menu->deleteLater();
    m_menu = menu;
}

// ---------------------------------------------------------------- settings bridge

void AppDelegate::applyOption(const QString& key, bool on)
{
    settings().set(key, on);
    if (key == K::nameKey) {
        // No AI connection exists in this build yet, so it is never ready.
        if (on)
            quip({L("Önce yapay zekâ ayarlarını yapmalısın.", "Set up the AI first.")}, 1.0, 5.0);
    } else if (key == K::talkKey) {
        if (!on)
            m_bubble->hide();
    } else if (key == K::systemKey) {
        if (on)
            m_system->start();
        else
            m_system->stop();
    } else if (key == K::videoHideKey) {
        if (!on && m_invisible)
            becomeVisible(false);
    }
    // Seam: "ekranGoruntusuYe", "indirilenIzle", "halHatirSor" and
    // "panoGecmisi" start and stop their watchers here when those exist.
}

void AppDelegate::runAction(const QString& name)
{
    if (name == QLatin1String("safety")) {
        showSafety();
    } else if (name == QLatin1String("update")) {
        if (Updater::shared().available()) {
            Updater::shared().install();
            return;
        }
        QPointer<AppDelegate> weak(this);
        Updater::shared().check([weak](Updater::CheckResult result) {
            if (weak)
                weak->updateAnswer(int(result));
        });
    }
    else if (name == QLatin1String("privacy")) {
        openPrivacy();
    }
    // Seam: "memory", "feedback" and "tour" open their windows here when
    // those exist.
}

// ---------------------------------------------------------------- shell actions

QString AppDelegate::play(const QString& name)
{
    return m_sounds->play(name);
}

void AppDelegate::toggleHub(const QString& tab)
{
    emit hubToggleRequested(tab);
    const std::optional<HubTab> page = HubTabs::fromRawValue(tab);
    if (!m_popover || !page)
        return;
    // The click that just closed the popup is the same one asking again.
    if (m_popover->justClosed())
        return;
    if (m_popover->isShown() && m_hub->tab() == *page) {
        m_popover->dismiss();
        return;
    }
    showHub(tab);
}

void AppDelegate::showHub(const QString& tab)
{
    // Without the AI switch the chat and AI pages show the belly.
    const bool aiPage = tab == QLatin1String("chat") || tab == QLatin1String("ai");
    emit hubShowRequested(aiPage && !Features::ai ? QStringLiteral("belly") : tab);
    const std::optional<HubTab> page = HubTabs::fromRawValue(tab);
    if (!m_popover || !page)
        return;
    // Seam: the chat's readiness is taken from the engine here.
    // The page is stored as asked; the hub view maps what it cannot show.
    m_hub->setTab(*page);
    if (m_popover->isShown())
        return;
    if (*page != HubTab::belly && m_monster)
        m_monster->wake();
    showPopover();
}

void AppDelegate::showPopover()
{
    const QRect tray = m_tray ? m_tray->geometry() : QRect();
    if (tray.isValid() && !tray.isEmpty())
        m_popover->showBy(tray, true);
    else if (m_monster)
        m_popover->showBy(m_monster->frameGeometry(), false);
    else
        m_popover->showBy(QRect(QCursor::pos(), QSize(1, 1)), true);
}

void AppDelegate::setUpHub()
{
    QPointer<AppDelegate> weak(this);
    auto* view = new HubView(
        *m_hub, *m_store,
        [weak] {
            if (!weak)
                return;
            if (weak->m_monster)
                weak->m_monster->openMouthBriefly();
            weak->play("Bottle");
        },
        [weak](const QList<EatenFile>& files) {
            if (weak)
                weak->handSpit(files);
        },
        m_parts.opener, true);
    // Seam: the chat, AI, Mac, look and settings pages join the hub here
    // (HubView::setPage) as their subsystems arrive.
    m_popover = new HubPopover(view);
    connect(m_popover, &HubPopover::opened, this,
            [this] { UsageStats::shared().panelOpened(HubTabs::rawValue(m_hub->tab())); });
    connect(m_popover, &HubPopover::closed, this, [] { UsageStats::shared().panelClosed(); });
    const auto tabWatch = [this](HubTab tab) {
        // Reported on a later turn, as the page change itself settles first.
        QMetaObject::invokeMethod(
            this, [tab] { UsageStats::shared().tabChanged(HubTabs::rawValue(tab)); }, Qt::QueuedConnection);
        // The chat page stays open while the user works elsewhere.
        if (m_popover)
            m_popover->setBehaviour(m_popover->view()->shownFor(tab) == HubTab::chat
                                        ? HubPopover::Behaviour::semiTransient
                                        : HubPopover::Behaviour::transient);
    };
    connect(m_hub.get(), &Hub::tabChanged, this, tabWatch);
    tabWatch(m_hub->tab());
}

void AppDelegate::openPrivacy()
{
    if (m_privacyWindow) {
        m_privacyWindow->show();
        m_privacyWindow->raise();
        m_privacyWindow->activateWindow();
        return;
    }
    QPointer<AppDelegate> weak(this);
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(L("Gizli dosyalar", "Private files"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new PrivacyView(
        [weak] {
            if (!weak || !weak->m_privacyWindow)
                return;
            QWidget* w = weak->m_privacyWindow;
            weak->m_privacyWindow = nullptr;
            w->close();
            w->deleteLater();
        },
        m_parts.prompter,
        [weak] { return weak ? weak->bellyFileURLs() : QStringList(); });
    layout->addWidget(view);
    window->resize(480, 560);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_privacyWindow = window;
    window->show();
    window->raise();
    window->activateWindow();
}

QStringList AppDelegate::bellyFileURLs() const
{
    QStringList paths;
    for (const EatenFile& file : m_store->files())
        paths.append(file.path);
    return paths;
}

void AppDelegate::toggleBelly()
{
    if (m_invisible)
        becomeVisible(false);
    else
        toggleHub("belly");
}

void AppDelegate::toggleTalkPanel()
{
    if (m_invisible)
        becomeVisible(false);
    else
        toggleHub(Features::ai ? "chat" : "belly");
}

void AppDelegate::openSettings()
{
    showHub("settings");
}

void AppDelegate::showSafety()
{
    Prompter::Alert alert;
    alert.message = L("Dosya güvenliği", "File safety");
    alert.informative = m_store->safetySummary() + "\n\n"
        + L("Nomlet dosya silen ya da üstüne yazan komutları hiç çalıştırmaz. Bir dosyanın üstüne yazması gerekirse önce eski halini yedekler.",
            "Nomlet never runs commands that delete or overwrite files. If it must overwrite a file, it backs up the old version first.");
    alert.buttons = {L("Tamam", "OK"), L("Kurtarma klasörünü aç", "Open rescue folder")};
    if (m_parts.prompter->alert(alert) == 1)
        m_parts.opener->open(QUrl::fromLocalFile(m_store->cloudBellyDir()));
}

void AppDelegate::updateAnswer(int result)
{
    const auto value = Updater::CheckResult(result);
    if (value == Updater::CheckResult::found) {
        Updater::shared().install();
        return;
    }
    Prompter::Alert alert;
    if (value == Updater::CheckResult::upToDate) {
        alert.message = L("Şu an yeni bir güncelleme yok", "No new update right now");
        alert.informative = L("En güncel Nomlet sendeyken çok yakında yenileri geliyor. Bizi takipte kal! ✨",
                              "You have the latest Nomlet, and new things are coming soon. Stay tuned! ✨");
    } else {
        alert.message = L("Güncellemelere bakamadım", "Couldn't check for updates");
        alert.informative = L("İnternet bağlantını kontrol edip birazdan tekrar dene.",
                              "Check your internet connection and try again in a moment.");
    }
    alert.buttons = {L("Tamam", "OK")};
    m_parts.prompter->alert(alert);
}

// Qt flips a checkable item before it reports the choice, so the item's
// state now is the opposite of the check mark the user saw.
void AppDelegate::togglePresentAuto(QAction* item)
{
    settings().set(K::presentAutoKey, item->isChecked());
    // Seam: present mode starts or stops its automatic watch here.
    buildMenu();
}

void AppDelegate::toggleSweepReminder(QAction* item)
{
    settings().set(K::sweepKey, item->isChecked());
    buildMenu();
}

void AppDelegate::toggleCare(QAction* item)
{
    settings().set(K::careKey, item->isChecked());
    // Seam: the care questions pick the setting up at their next tick.
}

void AppDelegate::toggleVideoHide(QAction* item)
{
    const bool on = item->isChecked();
    settings().set(K::videoHideKey, on);
    if (!on) {
        // Seam: the video watch stops here.
        becomeVisible(false);
        return;
    }
    // Seam: the video watch starts here.
    if (!m_invisible && talkOn() && m_monster) {
        play("Bubble");
        m_bubble->say(L("Tamam, video izlerken kenara çekilirim. Video bitince dönerim.",
                        "Okay, I'll step aside while you watch videos and come back after."),
                      m_monster, 5);
    }
}

void AppDelegate::becomeVisible(bool afterVideo)
{
    if (!m_invisible || !m_monster)
        return;
    m_invisible = false;
    Overlay::setClickThrough(m_monster, false);
    if (restOrigin)
        m_monster->move(*restOrigin);
    m_monster->setWindowOpacity(0);
    m_monster->show();
    m_monster->raise();
    m_monster->wake();
    auto* fade = new QPropertyAnimation(m_monster, "windowOpacity", m_monster);
    fade->setDuration(900);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    // Seam: 0.45 while a focus period runs, once focus periods exist.
    fade->setEndValue(1.0);
    QPointer<AppDelegate> weak(this);
    connect(fade, &QPropertyAnimation::finished, this, [weak, afterVideo] {
        if (!weak || !afterVideo)
            return;
        weak->react(MonsterState::Reaction::Happy);
        if (weak->m_invisible || !weak->talkOn() || weak->random() >= 0.4)
            return;
        const QStringList lines = L(QStringList{"Video bitti mi? Ben buradayım.", "Güzel videoydu! Geri döndüm.", "Ben geldim."},
                                    QStringList{"Video over? I'm back.", "Nice video! I'm back.", "I'm back."});
        weak->play("Bubble");
        weak->m_bubble->say(lines.at(int(weak->random() * lines.size()) % lines.size()), weak->m_monster, 3);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    buildMenu();
}

void AppDelegate::toggleLogin(QAction* item)
{
    const bool wanted = !LoginItem::enabled();
    if (const std::optional<QString> error = LoginItem::setEnabled(wanted, QCoreApplication::applicationFilePath())) {
        Prompter::Alert alert;
        alert.message = L("Ayar değiştirilemedi", "Couldn't change the setting");
        alert.informative = *error;
        alert.buttons = {L("Tamam", "OK")};
        m_parts.prompter->alert(alert);
    }
    // The check mark shows the real state, also after a failed switch.
    if (item)
        item->setChecked(LoginItem::enabled());
}

void AppDelegate::startPushToTalk()
{
    emit pushToTalkStarted();
}

void AppDelegate::endPushToTalk()
{
    emit pushToTalkEnded();
}

// ---------------------------------------------------------------- belly actions

void AppDelegate::quip(const QStringList& lines, double chance, double seconds)
{
    if (m_invisible || !talkOn() || !m_monster)
        return;
    if (random() >= chance || lines.isEmpty())
        return;
    const QString line = lines.at(int(random() * lines.size()) % lines.size());
    play("Bubble");
    m_bubble->say(line, m_monster, seconds);
}

void AppDelegate::feed(const QList<QUrl>& urls, bool automatic)
{
    if (m_monster)
        m_monster->gulp();
    play("Pop");
    settings().set(K::fedKey, BellyTime::fromDate(QDateTime::currentDateTimeUtc()));

    const QStringList files = paths(urls);
    const BellyActions::MealJudgement meal = BellyActions::judge(files);
    const QStringList lines = BellyActions::lines(meal.meal, automatic);
    switch (meal.meal) {
    case BellyActions::Meal::Big:
        react(MonsterState::Reaction::Burp);
        later("burp", 900, [this, lines] {
            play("Frog");
            quip(lines);
        });
        break;
    case BellyActions::Meal::Pictures:
        react(MonsterState::Reaction::Happy);
        quip(lines);
        break;
    case BellyActions::Meal::Paperwork:
        react(MonsterState::Reaction::Yuck);
        quip(lines);
        break;
    case BellyActions::Meal::Other:
        quip(lines, BellyActions::chance(meal.meal));
        break;
    }
    m_store->eat(files);
    // Seam: the companion counts the meal (files and bytes) here.
}

void AppDelegate::handSpit(const QList<EatenFile>& files)
{
    const BellyActions::Split split = BellyActions::splitPlaced(files, m_store->desktopDir());
    if (!split.others.isEmpty())
        m_store->spit(split.others);
    if (split.placed.isEmpty())
        return;
    if (!BellyActions::flies(int(split.placed.size()), settings().boolean(K::handKey, true)) || !m_monster) {
        m_store->spit(split.placed);
        return;
    }
    if (m_popover)
        m_popover->dismiss();
    quip(L(QStringList{"Tek tek yerine koyuyorum.", "Bırak ben yerleştireyim."},
           QStringList{"Putting them back one by one.", "Let me place these."}),
         0.7);

    // Desktop icon positions and screen points share the top-left origin here.
    auto queue = std::make_shared<QList<EatenFile>>(split.placed);
    auto next = std::make_shared<std::function<void()>>();
    QPointer<AppDelegate> weak(this);
    *next = [weak, queue, next] {
        if (!weak || queue->isEmpty() || !weak->m_monster) {
            *next = nullptr; // breaks the cycle once the queue is done
            return;
        }
        const EatenFile file = queue->takeFirst();
        const QPointF from = QRectF(weak->m_monster->geometry()).center() + QPointF(30, -10);
        const QPointF to(*file.deskX, *file.deskY);
        const QImage icon = QFileIconProvider().icon(QFileInfo(file.location())).pixmap(64, 64).toImage();
        weak->m_monster->reach(1.4);
        weak->m_monster->openMouthBriefly();
        weak->m_hand->carry(icon, weak->m_monster->monster().bodyColor(), from, to,
                            [weak, file] {
                                if (!weak)
                                    return;
                                weak->m_store->spit(QList<EatenFile>{file});
                                weak->play("Pop");
                            },
                            [next] {
                                if (*next)
                                    (*next)();
                            });
    };
    (*next)();
}

void AppDelegate::eatDesktop()
{
    if (m_monster)
        m_monster->gulp();
    play("Pop");
    react(MonsterState::Reaction::Burp);
    later("burp", 900, [this] { play("Frog"); });
    const auto hidden = [](const QString& path) { return Privacy::shared().hiddenByName(path); };
    if (!FolderRules::anyRuleOn()) {
        m_store->eatDesktop(hidden);
        return;
    }
    // The rules move files first, off the main thread; the belly eats the rest.
    QPointer<AppDelegate> weak(this);
    std::shared_ptr<Store> store = m_store;
    QThreadPool::globalInstance()->start([weak, store, hidden] {
        const int moved = BellyActions::applyFolderRules(
            FolderRules::tidyPlan(BellyActions::visibleItems(store->desktopDir())), *store);
        QMetaObject::invokeMethod(qApp, [weak, store, hidden, moved] {
            store->eatDesktop(hidden);
            if (weak && moved > 0)
                weak->quip({L("\\(n) dosyayı kurallarına göre klasörlerine koydum, gerisini yedim.",
                              "Put \\(n) files in their rule folders, ate the rest.", {QString::number(moved)})},
                           1.0, 5.0);
        }, Qt::QueuedConnection);
    });
}

void AppDelegate::spitAll()
{
    m_store->spitAll();
    if (m_monster)
        m_monster->openMouthBriefly();
    play("Bottle");
    quip(L(QStringList{"Hepsi yerinde.", "Boşalttım, acıktım bile."},
           QStringList{"All back in place.", "Emptied out. Hungry already."}));
}

void AppDelegate::spitLast()
{
    const int n = m_store->spitLast();
    if (n <= 0) {
        quip({L("Karnım boş.", "My belly is empty.")});
        return;
    }
    if (m_monster)
        m_monster->openMouthBriefly();
    play("Bottle");
    quip(L(QStringList{"Al bakalım.", "Buyur, geri verdim."}, QStringList{"Here you go.", "There, gave it back."}));
}

void AppDelegate::restoreEverything()
{
    Prompter::Alert ask;
    ask.message = L("Her şey eski yerine konsun mu?", "Put everything back?");
    ask.informative = L("Karındaki her dosya eski yerine döner; Nomlet'nun açtığı klasörlere taşıdığı dosyalar da eski yerlerine geri gider. Hiçbir şey silinmez.",
                        "Every file in the belly goes back, and files Nomlet moved into folders return to where they were. Nothing is deleted.");
    ask.buttons = {L("Geri koy", "Put back"), L("Vazgeç", "Cancel")};
    if (m_parts.prompter->alert(ask) != 0)
        return;
    if (m_monster)
        m_monster->openMouthBriefly();
    QPointer<AppDelegate> weak(this);
    m_store->restoreEverything([weak](RestoreReport report) {
        if (!weak)
            return;
        const BellyActions::ReportText text = BellyActions::restoreReport(report);
        Prompter::Alert done;
        done.message = text.message;
        done.informative = text.informative;
        done.buttons = {L("Tamam", "OK")};
        weak->m_parts.prompter->alert(done);
        weak->play("Bottle");
    });
}

void AppDelegate::saveLayoutNow()
{
    quip({L("İkonların yerini not ediyorum…", "Noting where your icons are…")});
    QPointer<AppDelegate> weak(this);
    m_store->saveLayout([weak](int n) {
        if (!weak || !weak->m_monster)
            return;
        if (n > 0)
            weak->m_bubble->say(L("\\(n) ikonun yerini kaydettim. Karışırsa \"düzeni geri getir\" de.",
                                  "Saved where \\(n) icons are. If it gets messy, say \"restore layout\".",
                                  {QString::number(n)}),
                                weak->m_monster, 5);
        else
            // The Finder permission of the original has no counterpart here:
            // icon positions come from the desktop's file manager metadata.
            weak->m_bubble->say(L("İkon yerlerini alamadım. Masaüstü simgelerini gösteren dosya yöneticin açık mı?",
                                  "Couldn't read icon positions. Is your desktop's file manager showing the icons?"),
                                weak->m_monster, 6);
        // Seam: the result is also spoken once speech output exists.
        weak->buildMenu();
    });
}

void AppDelegate::restoreLayoutNow()
{
    if (!m_monster)
        return;
    if (!m_store->savedLayoutDate()) {
        m_bubble->say(L("Henüz kaydedilmiş bir düzen yok. Önce \"düzeni kaydet\" de.",
                        "No saved layout yet. Say \"save layout\" first."),
                      m_monster, 5);
        return;
    }
    QPointer<AppDelegate> weak(this);
    m_store->restoreLayout([weak](int n) {
        if (!weak || !weak->m_monster)
            return;
        weak->m_bubble->say(n > 0 ? L("\\(n) ikonu eski yerine koydum.", "Put \\(n) icons back in place.", {QString::number(n)})
                                  : L("Geri konacak ikon bulamadım.", "Found no icons to move back."),
                            weak->m_monster, 4);
    });
}
