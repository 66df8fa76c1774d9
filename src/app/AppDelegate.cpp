#include "app/AppDelegate.h"

#include "base/Features.h"
#include "base/Lang.h"
#include "base/UsageStats.h"
#include "main/Hub.h"
#include "main/LaunchDefaults.h"
#include "main/LoginItem.h"
#include "main/Sounds.h"
#include "main/Timers.h"
#include "main/views/HubShell.h"
#include "main/views/HubView.h"
#include "main/views/ShellParts.h"
#include "main/views/StatusMenu.h"
#include "main/views/TrayIcon.h"
#include "main/views/UpdateShell.h"

#include "ai/Brain.h"
#include "ai/views/AIShell.h"
#include "automation/PresentMode.h"
#include "automation/views/DeskShell.h"
#include "belly/BellyShelf.h"
#include "belly/BellyTime.h"
#include "belly/Store.h"
#include "belly/views/BellyShell.h"
#include "convert/views/ClickRipple.h"
#include "convert/views/ConvertShell.h"
#include "convert/views/Hand.h"
#include "daily/Companion.h"
#include "daily/views/DailyShell.h"
#include "looks/views/LooksShell.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/Terms.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/FeedbackShell.h"
#include "onboarding/views/OnboardingShell.h"
#include "platform/Defaults.h"
#include "platform/HotKeys.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"
#include "platform/views/Overlay.h"
#include "privacy/views/PrivacyShell.h"
#include "system/SystemWatch.h"
#include "system/views/SystemShell.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QScreen>
#include <QSessionManager>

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
    m_store = m_parts.store ? m_parts.store : std::make_shared<Store>();
    // The screenshot watcher and its burst detector come with DeskShell below.
    m_bubble = std::make_unique<Bubble>();
    m_hub = std::make_unique<Hub>();
    // The chat engine, then the background engine. Seam: the chat model is built next.
    m_brain = std::make_unique<Brain>(Brain::Setup{.timers = m_parts.timers.get()});
    m_helper = std::make_unique<Brain>(Brain::Setup{.timers = m_parts.timers.get()});
    m_system = std::make_unique<SystemWatch>();
    // Seam: speech input, the question card and the speech synthesizer are
    // built here; the video watch, present mode and clipboard history come with DeskShell.
    m_ripple = std::make_unique<ClickRipple>();
    m_hand = std::make_unique<Hand>();
    m_sounds = std::make_unique<Sounds>(settings());

    m_shell = std::make_unique<ShellParts>(
        ShellParts::Given{m_parts.prompter, m_parts.opener, m_parts.timers, m_parts.desktop, m_parts.random,
                          m_parts.clock},
        *m_sounds, *m_bubble);
    m_ripple->shapeWith(m_shell->desktop().shape);
    m_hand->shapeWith(m_shell->desktop().shape);
    m_shell->declareDefaults({{K::soundKey, true}, {K::talkKey, true}});
    m_shell->setMenuBuilder([this] { buildMenu(); });
    installShellActions();
    m_hubShell = std::make_unique<HubShell>(*m_shell, *m_hub);
    m_hubShell->trayPlace = [this] { return m_tray ? m_shell->desktop().tray->iconRect() : QRect(); };
    m_update = std::make_unique<UpdateShell>(*m_shell);
    m_belly = std::make_unique<BellyShell>(*m_shell, m_store, *m_hand);
    m_convert = std::make_unique<ConvertShell>(*m_shell, std::make_shared<BellyShelf>(m_store),
                                               [this](const QList<QUrl>& urls, bool automatic) { feed(urls, automatic); });
    m_convert->madeOutput = [] { Companion::shared().madeOutput(); };
    m_systemShell = std::make_unique<SystemShell>(*m_shell, *m_system);
    m_desk = std::make_unique<DeskShell>(*m_shell, *m_belly);
    m_daily = std::make_unique<DailyShell>(*m_shell, *m_belly);
    m_looks = std::make_unique<LooksShell>(*m_shell);
    m_daily->hooks.toggleHub = [this](const QString& tab) { toggleHub(tab); };
    m_convert->serveCards(m_daily->hooks.cardShown, m_daily->hooks.showCard, m_daily->hooks.hideCard,
                          m_daily->hooks.otherCardShown);
    m_privacy = std::make_unique<PrivacyShell>(*m_shell, [belly = m_belly.get()] { return belly->bellyFileURLs(); });
    m_onboarding = std::make_unique<OnboardingShell>(*m_shell, m_store, *m_ripple);
    m_onboarding->quit = [this] {
        const bool ends = applicationShouldTerminate() == Quitting::Reply::TerminateNow;
        if (ends)
            QCoreApplication::quit();
        return ends;
    };
    m_onboarding->showHub = [this](const QString& tab) { showHub(tab); };
    m_onboarding->tour().hooks.menu = [this] { return menu(); };
    m_onboarding->tour().hooks.applySavedSkin = [looks = m_looks.get()] { looks->applySavedSkin(); };
    m_onboarding->tour().hooks.tryColour = [looks = m_looks.get()](const QString& skin) { looks->tryColour(skin); };
    m_daily->hooks.tourRunning = m_convert->tourRunning = [this] { return tutorialActive(); };
    m_ai = std::make_unique<AIShell>(*m_shell, *m_brain);
    m_feedback = std::make_unique<FeedbackShell>(*m_shell, [store = m_store] { return store->logURL(); });
    jobTick = [daily = m_daily.get()] { daily->jobTick(); };
    rulesTick = [daily = m_daily.get()] { daily->rulesTick(); };
    lifeTick = [daily = m_daily.get()] { daily->lifeTick(); };
    nudgeIfMessy = [desk = m_desk.get()] { desk->nudgeIfMessy(); };
    m_daily->hooks.offerDownloadsSweep = [desk = m_desk.get()](bool automatic) { desk->offerDownloadsSweep(automatic); };
    m_daily->hooks.cardShown = [shell = m_shell.get()] { return shell->askShown(); };
    m_desk->focusing = [daily = m_daily.get()] { return daily->focusUntil.has_value(); };
    m_desk->hideCards = [daily = m_daily.get()] { if (daily->hooks.hideCard) daily->hooks.hideCard(true); };
    m_daily->hooks.presentMode = [desk = m_desk.get()] { return desk->presentMode().on(); };
}

AppDelegate::~AppDelegate()
{
    delete m_monster;
    delete m_menu;
}

void AppDelegate::installShellActions()
{
    ShellParts& s = *m_shell;
    s.addAction("toggleBelly", [this](QAction*) { toggleBelly(); });
    s.addAction("openSettings", [this](QAction*) { openSettings(); });
    s.addAction("quit", [this](QAction*) { quit(); });
    if (Features::ai)
        s.addAction("toggleTalkPanel", [this](QAction*) { toggleTalkPanel(); });
    s.addMenuPart([](StatusMenu::Model& model) { model.ai = Features::ai; });

    s.onOption(K::nameKey, [this](bool on) {
        // No AI connection exists in this build yet, so it is never ready.
        if (on)
            quip({L("Önce yapay zekâ ayarlarını yapmalısın.", "Set up the AI first.")}, 1.0, 5.0);
    });
    s.onOption(K::talkKey, [this](bool on) {
        if (!on)
            m_bubble->hide();
    });
    // Seam: "memory" and "tour" open their windows here when those exist.
}

void AppDelegate::applySavedSkin() { m_looks->applySavedSkin(); }

MonsterView* AppDelegate::monster() const
{
    return m_monster;
}

HubPopover* AppDelegate::popover() const
{
    return m_hubShell->popover();
}

bool AppDelegate::invisible() const
{
    return m_shell->invisible();
}

void AppDelegate::setInvisible(bool hidden)
{
    m_shell->setInvisible(hidden);
}

const QList<MonsterState::Reaction>& AppDelegate::reactions() const
{
    return m_shell->reactions();
}

// ---------------------------------------------------------------- launching

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    m_shell->registerDefaults();
    step("registerDefaults");

    m_onboarding->installBridge();
    step("settingsBridge");

    m_belly->shareOriginals();
    step("originalFor");

    // Seam: the Private files window opens from here (its notification).
    m_onboarding->scheduleTerms();
    step("termsQuestion");

    placeMonster();
    step("monsterWindow");
    installMonsterCallbacks();
    m_shell->installShortcuts(m_monster);
    step("monsterCallbacks");
    m_monster->show();
    m_monster->raise();
    m_monster->installEventFilter(this);
    step("frameObserver");

    setUpHub();
    step("hubPopover");
    // Seam: the engines' tools are set up here.

    m_systemShell->storeIfAbsent();
    m_belly->storeIfAbsent(BellyTime::fromDate(m_shell->now().toUTC()));
    step("storeIfAbsent");

    m_systemShell->start();
    step("systemWatch");

    // Seam: engine logs, chat callbacks and hub usage reports go here.

    m_belly->watchFiles();
    step("filesWatch");

    if (m_parts.tray) {
        m_tray = new TrayIcon(*m_shell->desktop().tray, m_shell->timers(), this);
        m_tray->noHost = [this] { m_shell->report(TrayIcon::noHostLine(), 8); };
    }
    buildMenu();
    step("statusMenu");

    startTelemetry();
    step("telemetry");

    connect(&settings(), &Defaults::changed, this, [this](const QString&) { languageCheck(); });
    step("languageObserver");

    m_shell->timers().schedule("nudge", 20000, 1800000, this, [this] {
        if (nudgeIfMessy)
            nudgeIfMessy();
    });
    step("nudgeTimer");

    m_desk->launchDownloadsWatch();
    step("downloadsWatch");

    applySavedSkin();
    step("savedSkin");

    m_shell->timers().schedule("jobs", 60000, 60000, this, [this] {
        if (Features::ai && jobTick)
            jobTick();
        if (rulesTick)
            rulesTick();
    });
    step("jobTimer");

    m_shell->timers().schedule("life", 600000, 600000, this, [this] {
        if (lifeTick)
            lifeTick();
    });
    step("lifeTimer");

    m_daily->companionSetup();
    step("companionSetup");

    registerHotKeys(true);
    step("talkHotKeys");

    // Seam: the speech synthesizer is wired here.
    m_desk->launchVideoWatch();
    step("videoWatch");

    m_desk->resetPresentAuto();
    step("presentReset");
    m_desk->launchPresentAuto();
    step("presentAuto");
    m_desk->launchClipboard();
    step("clipboard");

    registerHotKeys(false);
    reportTakenKeys();
    step("bellyHotKey");

    m_desk->launchScreenshots();
    step("screenshotWatcher");

    if (!settings().boolean(K::setUpKey, false)) {
        settings().set(K::setUpKey, true);
        m_shell->later("hello", 1500, [this] { firstRunHello(); });
        m_onboarding->welcomeAfterTerms();
    }
    step("firstRun");

    m_belly->unstash();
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

    m_monster = new MonsterView(nullptr, frame.size(), m_shell->desktop().occlusion);
    Overlay::prepare(m_monster);
    m_monster->setGeometry(frame);
    m_monster->setCount(int(m_store->files().size()));
    m_shell->setMonster(m_monster);
}

void AppDelegate::installMonsterCallbacks()
{
    m_monster->onDragEnter = guarded(this, [this](const QList<QUrl>& urls) { m_convert->dragEntered(urls); });
    m_monster->onEat = guarded(this, [this](const QList<QUrl>& urls) { m_convert->droppedOnMonster(); feed(urls, false); });
    m_monster->onClick = guarded(this, [this] { toggleBelly(); });
    m_monster->onTickle = guarded(this, [this] {
        if (tutorialActive())
            return;
        play("Purr");
        quip(L(QStringList{"Hahaha yapma! Gıdıklanıyorum!", "Hihihi, orası olmaz!",
                           "Dur dur, gülmekten patlayacağım!", "Ahaha, tamam tamam, pes!"},
               QStringList{"Hahaha stop! That tickles!", "Hihihi, not there!", "Stop, I'm gonna burst laughing!",
                           "Ahaha, okay okay, I give up!"}),
             1.0, 3.0);
    });
    m_monster->onHoldStart = guarded(this, [this] { startPushToTalk(); });
    m_monster->onHoldEnd = guarded(this, [this] { endPushToTalk(); });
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
    const quint16 mods = HotKeys::kSuper | HotKeys::kAlt;
    const auto add = [&](char key, const char* name, std::function<void()> press, std::function<void()> release = {}) {
        std::function<void()> up;
        if (release)
            up = guarded(this, std::move(release));
        const HotKeys::Result result = m_hotKeys->add(key, mods, guarded(this, std::move(press)), up);
        if (result == HotKeys::Result::Taken)
            m_takenKeys.append(QString::fromLatin1(name));
        else if (result == HotKeys::Result::Unavailable)
            m_unavailableKeys.append(QString::fromLatin1(name));
    };
    // Super+Alt+J and L come first, K a few steps later.
    if (talk) {
        if (Features::ai)
            add('j', "Super+Alt+J", [this] { toggleTalkPanel(); });
        add('l', "Super+Alt+L", [this] { startPushToTalk(); }, [this] { endPushToTalk(); });
    } else {
        add('k', "Super+Alt+K", [this] { toggleBelly(); });
    }
}

void AppDelegate::reportTakenKeys()
{
    // A key another program holds, or one this session cannot give us, never
    // reaches us: say so once, for all of them.
    if (!m_monster)
        return;
    if (!m_takenKeys.isEmpty())
        m_shell->report(L("\\(keys) kısayolunu başka bir program kullanıyor; bu kısayol çalışmayacak.",
                          "Another program already uses \\(keys), so that shortcut won't work.",
                          {m_takenKeys.join(", ")}),
                        6);
    if (!m_unavailableKeys.isEmpty())
        m_shell->report(L("\\(keys) kısayolları bu masaüstünde kullanılamıyor.",
                          "The shortcuts \\(keys) aren't available on this desktop.", {m_unavailableKeys.join(", ")}),
                        6);
}

void AppDelegate::startTelemetry()
{
    m_update->start();
    m_feedback->checkCrashes();
    step("crashOffer");
    UsageStats::shared().count("acilis", 1);
    m_shell->timers().schedule("statsFlush", 40000, 0, this, [] { UsageStats::shared().flush(); });
    m_shell->timers().schedule("stats", 21600000, 21600000, this, [] { UsageStats::shared().flush(); });
    greetByName();
}

void AppDelegate::greetByName()
{
    const QString name = Terms::userName(settings());
    if (name.isEmpty())
        return;
    const QString today = m_shell->now().date().toString(Qt::ISODate);
    if (settings().string(K::greetDayKey, QString()) == today)
        return;
    settings().set(K::greetDayKey, today);
    m_shell->later("greeting", 5000, [this, name] {
        if (invisible() || !m_monster)
            return;
        m_monster->wake();
        m_shell->say(L("Selam \\(name)! 👋", "Hi \\(name)! 👋", {name}), 4);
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
    m_shell->react(MonsterState::Reaction::Happy);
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
    return m_belly->shouldTerminate();
}

void AppDelegate::quit()
{
    if (applicationShouldTerminate() == Quitting::Reply::TerminateNow)
        QCoreApplication::quit();
}

void AppDelegate::toggleLogin(QAction* item)
{
    const bool wanted = !LoginItem::enabled();
    const Result<void> switched = LoginItem::setEnabled(wanted, QCoreApplication::applicationFilePath());
    if (!switched) {
        Prompter::Alert alert;
        alert.message = L("Ayar değiştirilemedi", "Couldn't change the setting");
        alert.informative = switched.error();
        alert.buttons = {L("Tamam", "OK")};
        m_shell->prompter().alert(alert);
    }
    // The check mark shows the real state, also after a failed switch.
    if (item)
        item->setChecked(LoginItem::enabled());
}

// ---------------------------------------------------------------- menu and settings bridge

bool AppDelegate::handles(const QString& name) const
{
    return m_shell->handles(name);
}

void AppDelegate::dispatch(const QString& name, QAction* item)
{
    m_shell->dispatch(name, item);
}

void AppDelegate::buildMenu()
{
    m_menuLanguage = settings().string(Lang::key, "auto");
    StatusMenu::Model model;
    m_shell->fillMenu(model);
    QMenu* menu = StatusMenu::build(model, guarded(this, [this](const QString& name, QAction* item) {
                                        dispatch(name, item);
                                    }));
    // Items whose hub page is not there yet have nowhere to go.
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&AppDelegate::hubShowRequested));
    const bool settingsPage = popover() && popover()->view()->offers(HubTab::settings);
    for (QAction* action : menu->findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (!name.isEmpty() && !action->menu() && action->isEnabled() && !handles(name))
            action->setEnabled(false);
        if ((name == QLatin1String("toggleBelly") && !popover() && !listened)
            || (name == QLatin1String("openSettings") && !settingsPage && !listened))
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

QMenu* AppDelegate::menu() const
{
    return m_menu;
}

void AppDelegate::applyOption(const QString& key, bool on)
{
    m_shell->applyOption(key, on);
}

void AppDelegate::runAction(const QString& name)
{
    m_shell->runAction(name);
}

// ---------------------------------------------------------------- shell actions

QString AppDelegate::play(const QString& name)
{
    return m_shell->play(name);
}

void AppDelegate::toggleHub(const QString& tab)
{
    emit hubToggleRequested(tab);
    if (!m_hubShell->toggleCloses(tab))
        showHub(tab);
}

void AppDelegate::showHub(const QString& tab)
{
    // Without the AI switch the chat and AI pages show the belly.
    const bool aiPage = tab == QLatin1String("chat") || tab == QLatin1String("ai");
    emit hubShowRequested(aiPage && !Features::ai ? QStringLiteral("belly") : tab);
    m_hubShell->showHub(tab);
}

void AppDelegate::setUpHub()
{
    HubView& view = m_hubShell->build();
    m_belly->addPage(view);
    m_systemShell->addPage(view);
    m_onboarding->addPage(view);
    m_ai->addPage(view);
    m_looks->addPage(view);
    // Seam: the chat page joins the hub here (HubView::setPage) when it arrives.
}

void AppDelegate::toggleBelly()
{
    if (invisible())
        becomeVisible(false);
    else
        toggleHub("belly");
}

void AppDelegate::toggleTalkPanel()
{
    if (invisible())
        becomeVisible(false);
    else
        toggleHub(Features::ai ? "chat" : "belly");
}

void AppDelegate::openSettings()
{
    showHub("settings");
}

void AppDelegate::startPushToTalk()
{
    emit pushToTalkStarted();
}

void AppDelegate::endPushToTalk()
{
    emit pushToTalkEnded();
}

// ---------------------------------------------------------------- forwards to the subsystems' shells

void AppDelegate::updateAnswer(int result) { m_update->updateAnswer(result); }
void AppDelegate::openPrivacy() { m_privacy->openPrivacy(); }
void AppDelegate::askTermsIfNeeded() { m_onboarding->askTermsIfNeeded(); }
void AppDelegate::openWelcome() { m_onboarding->openWelcome(); }
void AppDelegate::startTutorial() { m_onboarding->startTutorial(); }
bool AppDelegate::tutorialActive() const { return m_onboarding->tutorialActive(); }
QWidget* AppDelegate::privacyWindow() const { return m_privacy->privacyWindow(); }
QStringList AppDelegate::bellyFileURLs() const { return m_belly->bellyFileURLs(); }
void AppDelegate::showSafety() { m_belly->showSafety(); }
void AppDelegate::togglePresentAuto(QAction* item) { m_desk->togglePresentAuto(item); }
void AppDelegate::togglePresent() { m_desk->togglePresent(); }
void AppDelegate::copyFromHistory(QAction* item) { m_desk->copyFromHistory(item); }
void AppDelegate::toggleClipboard(QAction* item) { m_desk->toggleClipboard(item); }
void AppDelegate::toggleSweepReminder(QAction* item) { m_desk->toggleSweepReminder(item); }
void AppDelegate::toggleVideoHide(QAction* item) { m_desk->toggleVideoHide(item); }
void AppDelegate::offerDownloadsSweep(bool automatic) { m_desk->offerDownloadsSweep(automatic); }
void AppDelegate::toggleCare(QAction* item) { m_daily->toggleCare(item); }
void AppDelegate::greetIfNewDay() { m_daily->greetIfNewDay(); }
void AppDelegate::careTick() { m_daily->careTick(); }
void AppDelegate::toggleFocus() { m_daily->toggleFocus(); }
void AppDelegate::endFocus(bool finished) { m_daily->endFocus(finished); }
void AppDelegate::nap() { m_daily->nap(); }
void AppDelegate::wakeFromNap() { m_daily->wakeFromNap(); }
void AppDelegate::openWeeklyReport() { m_daily->openWeeklyReport(); }
void AppDelegate::openWeeklyCard() { m_daily->openWeeklyCard(); }
void AppDelegate::becomeVisible(bool afterVideo) { m_shell->becomeVisible(afterVideo); }
void AppDelegate::quip(const QStringList& lines, double chance, double seconds) { m_shell->quip(lines, chance, seconds); }
void AppDelegate::feed(const QList<QUrl>& urls, bool automatic) { m_belly->feed(urls, automatic); }
void AppDelegate::convert(const QList<QUrl>& urls, const Converter::Target& target) { m_convert->convert(urls, target); }
void AppDelegate::handSpit(const QList<EatenFile>& files) { m_belly->handSpit(files); }
void AppDelegate::eatDesktop() { m_belly->eatDesktop(); }
void AppDelegate::spitAll() { m_belly->spitAll(); }
void AppDelegate::spitLast() { m_belly->spitLast(); }
void AppDelegate::restoreEverything() { m_belly->restoreEverything(); }
void AppDelegate::saveLayoutNow() { m_belly->saveLayoutNow(); }
void AppDelegate::restoreLayoutNow() { m_belly->restoreLayoutNow(); }
bool AppDelegate::confirmQuit(const RunningApp& app, const QString& name) { return m_systemShell->confirmQuit(app, name); }
void AppDelegate::confirmQuitMany(const QList<RunningApp>& apps) { m_systemShell->confirmQuitMany(apps); }
void AppDelegate::offerRelief(double used, const std::optional<AppLoad>& heaviest) { m_systemShell->offerRelief(used, heaviest); }
void AppDelegate::openFeedback() { m_feedback->openFeedback(); }
void AppDelegate::sendFeedback(const QString& text, const QString& name, bool includeLog,
                               std::function<void(bool ok, const QString& message)> done) { m_feedback->sendFeedback(text, name, includeLog, std::move(done)); }
