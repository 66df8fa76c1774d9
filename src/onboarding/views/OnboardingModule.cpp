/*
 * Runs the start of a user's time with the program: the terms question, the welcome window, the
 * greetings and the guided tour. declare() registers actions, busy states and a menu row, link()
 * looks up other modules, and launch() adds the launch steps. Work that must wait for consent is
 * kept in two flags, which afterTerms() reads and clears once the terms question reports success.
 * Ending the welcome stores the setup as done, closes the window and leads, after a short delay,
 * to the tour or the hub's AI page.
 */
#include "onboarding/views/OnboardingModule.h"

#include "desk/DeskKeys.h"
#include "base/Lang.h"
#include "belly/DesktopIcons.h"
#include "chat/Chat.h"
#include "daily/DailyActionIds.h"
#include "looks/Wardrobe.h"
#include "frame/Busy.h"
#include "frame/HubPanel.h"
#include "frame/LaunchDefaults.h"
#include "frame/Services.h"
#include "frame/FrameLaunchSteps.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubView.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/OnboardingActionIds.h"
#include "onboarding/Terms.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/WindowList.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QVBoxLayout>

#include <utility>

#include <dirent.h>

// m_store copies the pointer before std::move empties the parameter. That holds because the class
// declares m_store ahead of m_tour, and members initialise in declaration order, not in the order
// of this list.
OnboardingModule::OnboardingModule(Parts parts, std::shared_ptr<Store> store, ClickRipple& ripple,
                                   QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_store(store)
    , m_tour(std::make_unique<GuidedTour>(parts, std::move(store), ripple))
{
    // Goes through showHub() so that m_hub is read at the time of the call; it is still null here
    // and gets its value in link().
    m_tour->hooks.showHub = [this](const QString& tab) { showHub(tab); };
    m_tour->ai = m_basics.ai();
}

void OnboardingModule::declare()
{
    // Shared by two action ids. The hub is dismissed before the tour starts, while the plain
    // startTutorial action below leaves the hub as it is.
    const auto replay = [this](QAction*) {
        m_hubPages.dismissHub();
        startTutorial();
    };
    m_actions.addAction(OnboardingActionIds::tour, replay);
    m_actions.addAction(OnboardingActionIds::replayTour, replay);
    m_actions.addAction(OnboardingActionIds::startTutorial, [this](QAction*) { startTutorial(); });
    m_actions.addAction(OnboardingActionIds::openWelcome, [this](QAction*) { openWelcome(); });
    m_actions.addAction(OnboardingActionIds::askTermsIfNeeded, [this](QAction*) { askTermsIfNeeded(); });
    // The state is asked for through a callback, so there is no flag here to keep in step with the
    // tour.
    m_busy.add(Busy::tour, [this] { return tutorialActive(); });
    // Until the terms are accepted the monster takes no initiative.
    m_busy.add(Busy::terms, [this] { return !Terms::accepted(m_prefs.settings()); });
    m_menuRows.addMenuRow(StatusMenu::Section::tools, 600, [](StatusMenu::Builder& menu) {
        menu.item(L("Tanıtımı tekrar izle", "Replay the tour"), OnboardingActionIds::replayTour);
    });
    m_tour->hooks.menu = [this] { return m_menuRows.menu(); };
}

void OnboardingModule::link()
{
    // The modules looked up here may be absent. m_hub is then null and showHub() does nothing, and
    // the tour's hooks for looks and chat stay unset.
    m_hub = m_services.find<HubPanel>();
    if (auto* looks = m_services.find<Wardrobe>()) {
        m_tour->hooks.applySavedSkin = [looks] { looks->applySavedSkin(); };
        m_tour->hooks.tryColour = [looks](const QString& skin) { looks->tryColour(skin); };
    }
    // The demo question is typed into the chat's field, never sent.
    if (auto* chat = m_services.find<Chat>())
        m_tour->hooks.setTyped = [chat](const QString& text) { chat->setTyped(text); };
}

void OnboardingModule::launch()
{
    // This step starts a timer and asks nothing yet. The firstRun step must have set its flag by
    // the time the question is settled, because afterTerms() reads the flag just once.
    m_launch.addLaunchStep(40, Steps::termsQuestion, [this] { scheduleTerms(); });
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::telemetry), Steps::greetByName, [this] { greetByName(); });
    m_launch.addLaunchStep(290, Steps::firstRun, [this] { firstRun(); });
}

void OnboardingModule::firstRun()
{
    // The setup counts as done only when the welcome ends: a start that
    // stopped earlier (at the terms, say) begins the same way next time.
    if (m_prefs.get(LaunchDefaults::setUp))
        return;
    // Nothing opens here; afterTerms() takes the flag and starts the hello and the welcome.
    m_firstRunPending = true;
}

void OnboardingModule::hello()
{
    // The monster is looked up when the timer fires, not when it is set, since the stage may have
    // none by then.
    m_basics.later("hello", 1500, [this] {
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        monster->wake();
        m_stage.react(MonsterState::Reaction::Happy);
        m_stage.quip({L("Selam! Ben Nomlet. Bana tıkla ya da dosya sürükle; masaüstünü ben toplarım.",
                        "Hi! I'm Nomlet. Click me or drag a file onto me; I'll tidy your desktop.")},
                     1.0, 8.0);
    });
}

// What waits for the terms: the first run's hello and welcome, and the
// greetings that came while the question was up.
void OnboardingModule::afterTerms()
{
    // Reading and clearing in one move keeps a later successful terms check from repeating the
    // hello, the welcome or the greetings. On a first run with both flags set, the welcome opens
    // at once, the hello follows at 1.5 s, the name greeting at 5 s and the new day's greeting at
    // 7 s.
    const bool held = std::exchange(m_heldByTerms, false);
    if (std::exchange(m_firstRunPending, false)) {
        hello();
        openWelcome();
    }
    if (!held)
        return;
    // This second call gets past the consent test that stopped the first one and made it set
    // m_heldByTerms.
    greetByName();
    m_basics.later("greetingAfterTerms", 7000, [this] { m_actions.run(DailyActionIds::greetIfNewDay); });
}

// Once a day, a few seconds in, by the name the user gave.
void OnboardingModule::greetByName()
{
    // Consent is tested before the day is read or written, so a greeting held back by the terms
    // doesn't use up today's turn.
    Defaults& settings = m_prefs.settings();
    if (!Terms::accepted(settings)) {
        m_heldByTerms = true;
        return;
    }
    const QString name = Terms::userName(settings);
    if (name.isEmpty())
        return;
    // The ISO form is plain year-month-day text, so comparing strings is enough to tell whether
    // the day has changed.
    const QString today = m_basics.now().date().toString(Qt::ISODate);
    if (LaunchDefaults::greetDay.read(settings) == today)
        return;
    // Written when the greeting is scheduled, not when it is spoken, so another call within the
    // five seconds finds today's date and returns.
    LaunchDefaults::greetDay.write(settings, today);
    m_basics.later("greeting", 5000, [this, name] {
        MonsterView* monster = m_stage.monster();
        // Tested after the delay, as the stage may have been hidden or lost its monster in the
        // meantime.
        if (m_stage.invisible() || !monster)
            return;
        monster->wake();
        m_stage.say(L("Selam \\(name)! 👋", "Hi \\(name)! 👋", {name}), 4);
    });
}

void OnboardingModule::showHub(const QString& tab)
{
    if (m_hub)
        m_hub->showHub(tab);
}

OnboardingModule::~OnboardingModule()
{
    // The window has no parent that would delete it. The QPointer is null if the window is already
    // gone, and deleting null does nothing.
    delete m_welcome;
}

// ---------------------------------------------------------------- terms

void OnboardingModule::scheduleTerms()
{
    m_basics.later("terms", 800, [this] { askTermsIfNeeded(); });
}

void OnboardingModule::askTermsIfNeeded()
{
    // Without a true result the pending flags stay set, so a later successful ask still releases
    // what waits.
    if (Terms::askIfNeeded(m_prefs.settings(), m_basics.prompter(), m_basics.opener(), quit, m_basics.ai()))
        afterTerms();
}

// ---------------------------------------------------------------- welcome

void OnboardingModule::openWelcome()
{
    // Closing the window by its title bar just hides it, so the same window comes back with the
    // choices already made in it. A new one is built when m_welcome is null, as it is after
    // closeWelcome().
    if (!m_welcome) {
        auto* view = new OnboardingView(
            m_prefs.settings(), m_basics.ai(), [this](std::function<void(bool)> done) { checkDesktop(std::move(done)); },
            [this](std::function<void(bool)> done) { done(iconSpotsKept()); },
            guarded(this, [this] { openAISettings(); }),
            guarded(this, [this](bool autoScreenshots) {
                m_basics.firstStep("kurulum_bitti");
                finishWelcome(autoScreenshots, true);
            }));
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                                | Qt::CustomizeWindowHint);
        window->setObjectName("welcomeWindow");
        window->setWindowTitle(QStringLiteral("Nomlet"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize); // follows the card
        layout->addWidget(view);
        // The size has to be settled before centring, which works from the frame's width and
        // height.
        window->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect place = window->frameGeometry();
            // On a free area of 1920 by 1040 at the origin, a 600 by 700 frame gets its top left
            // corner at (660, 170).
            place.moveCenter(screen->availableGeometry().center());
            window->move(place.topLeft());
        }
        m_welcome = window;
    }
    m_welcome->show();
    m_welcome->raise();
    m_welcome->activateWindow();
}

QWidget* OnboardingModule::welcomeWindow() const
{
    return m_welcome;
}

OnboardingView* OnboardingModule::welcomeView() const
{
    return m_welcome ? m_welcome->findChild<OnboardingView*>() : nullptr;
}

void OnboardingModule::checkDesktop(std::function<void(bool)> done)
{
    // A folder that cannot be opened for listing is not reachable, also
    // when it merely is not there.
    auto reply = guarded(this, [done = std::move(done)](bool listed) { done(listed); });
    // Opening a folder can block, on a slow mount for example, so it runs on a pool thread. The
    // path is read here and copied into the task, and the answer goes back through onMain()
    // because it ends in widget code.
    QThreadPool::globalInstance()->start([reply, folder = Paths::desktop()] {
        DIR* dir = folder.isEmpty() ? nullptr : opendir(QFile::encodeName(folder).constData());
        const bool listed = dir != nullptr;
        if (dir)
            closedir(dir);
        onMain([reply, listed] { reply(listed); });
    });
}

bool OnboardingModule::iconSpotsKept() const
{
    // The tests run left to right, so a null window list or a missing desktop window answers false
    // before the icon store is asked.
    const std::shared_ptr<WindowList>& windows = m_basics.desktop().windows;
    return windows && windows->desktopWindow() && DesktopIcons::forSession(Paths::desktop())->available();
}

void OnboardingModule::openAISettings()
{
    // Leaving for the AI settings also counts as finishing the setup, so the welcome doesn't
    // return on the next start. The tour isn't started on this path.
    m_prefs.set(LaunchDefaults::setUp, true);
    closeWelcome();
    m_basics.later("welcomeAI", 400, [this] {
        showHub("ai");
    });
}

void OnboardingModule::finishWelcome(std::optional<bool> autoScreenshots, bool thenTutorial)
{
    // An empty autoScreenshots leaves the stored choice untouched, while false is written like
    // true.
    m_prefs.set(LaunchDefaults::setUp, true);
    // Stored; the watcher follows its setting.
    if (autoScreenshots)
        m_prefs.set(DeskKeys::screenshots, *autoScreenshots);
    m_menuRows.buildMenu();
    closeWelcome();
    if (thenTutorial)
        m_basics.later("welcomeTour", 600, [this] { startTutorial(); });
}

void OnboardingModule::closeWelcome()
{
    // Runs from a click on a button inside this window, so the deletion is put off until control
    // is back in the event loop. m_welcome is cleared at once, and openWelcome() then builds a
    // fresh window instead of showing the dying one.
    if (m_welcome) {
        m_welcome->close();
        m_welcome->deleteLater();
    }
    m_welcome = nullptr;
}

// ---------------------------------------------------------------- tour

void OnboardingModule::startTutorial()
{
    m_tour->startTutorial();
}

bool OnboardingModule::tutorialActive() const
{
    return m_tour->tutorialActive();
}
