/*
 * Connects the onboarding windows and the settings page to the shell's parts: it fills the shared
 * action bridge, adds the settings page to the hub, asks for the terms and runs the welcome and
 * the tour. The terms question is delayed after launch, and if welcomeAfterTerms() was called
 * before it is settled, consent opens the welcome window. The welcome reports back through
 * callbacks that store the setup as done, close the window and go on to the tour or to the hub's
 * AI page.
 */
#include "onboarding/views/OnboardingShell.h"

#include "automation/DeskKeys.h"
#include "base/Lang.h"
#include "belly/DesktopIcons.h"
#include "main/LaunchDefaults.h"
#include "main/views/HubView.h"
#include "main/views/ShellParts.h"
#include "onboarding/AppActions.h"
#include "onboarding/Terms.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/OnboardingView.h"
#include "onboarding/views/SettingsView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QVBoxLayout>

#include <dirent.h>

// m_store must stay declared before m_tour in the class: it copies the pointer that m_tour's
// initialiser then moves away.
OnboardingShell::OnboardingShell(ShellParts& parts, std::shared_ptr<Store> store, ClickRipple& ripple,
                                 QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_store(store)
    , m_tour(std::make_unique<GuidedTour>(parts, std::move(store), ripple))
{
    // showHub is a public member that the owner may set after construction, so it is tested at
    // each call and an unset one is skipped.
    m_tour->hooks.showHub = [this](const QString& tab) {
        if (showHub)
            showHub(tab);
    };
    // The tour can be reached by a run name and by a named action. Both dismiss the hub first, so
    // a change to one belongs in the other too.
    m_parts.onRun("tour", [this] {
        m_parts.dismissHub();
        startTutorial();
    });
    m_parts.addAction("replayTour", [this](QAction*) {
        m_parts.dismissHub();
        startTutorial();
    });
}

OnboardingShell::~OnboardingShell()
{
    // The window is parentless, so this class has to delete it; the QPointer is null when it has
    // already gone.
    delete m_welcome;
}

void OnboardingShell::installBridge()
{
    // The bridge is shared and can outlive this shell, which is why both callbacks are tied to it
    // with guarded(). A later call replaces the callbacks set here.
    AppActions& bridge = AppActions::shared();
    bridge.setOption = guarded(this, [this](const QString& key, bool on) { m_parts.applyOption(key, on); });
    bridge.run = guarded(this, [this](const QString& name) { m_parts.runAction(name); });
}

void OnboardingShell::addPage(HubView& hub)
{
    // The page keeps a bare pointer to the hub, so the hub must live as long as the page can ask
    // it to change tabs.
    auto* page = new SettingsView([hub = &hub](HubTab tab) { hub->go(tab); }, QCoreApplication::applicationFilePath());
    page->answers = [&parts = m_parts](const QString& name) { return parts.runs(name); };
    // Seam: the chat's reset joins here with the chat.
    hub.setPage(HubTab::settings, page);
    // Held in a QPointer: once the page is destroyed, settingsPage() returns null and not a
    // dangling pointer.
    m_page = page;
}

SettingsView* OnboardingShell::settingsPage() const
{
    return m_page;
}

// ---------------------------------------------------------------- terms

void OnboardingShell::scheduleTerms()
{
    m_parts.later("terms", 800, [this] { askTermsIfNeeded(); });
}

void OnboardingShell::askTermsIfNeeded()
{
    if (!Terms::askIfNeeded(m_parts.settings(), m_parts.prompter(), m_parts.opener(), quit))
        return;
    // Cleared before the window opens, so asking again later doesn't bring the welcome back.
    if (m_welcomeAfterTerms) {
        m_welcomeAfterTerms = false;
        openWelcome();
    }
}

void OnboardingShell::welcomeAfterTerms()
{
    // Has to be set before the terms are settled, since the flag is read just after a successful
    // ask.
    m_welcomeAfterTerms = true;
}

// ---------------------------------------------------------------- welcome

void OnboardingShell::openWelcome()
{
    // A window the user merely closed is hidden, not destroyed, and is shown again with its state.
    // After closeWelcome() the pointer is null and a new window is built.
    if (!m_welcome) {
        auto* view = new OnboardingView(
            [this](std::function<void(bool)> done) { checkDesktop(std::move(done)); },
            [](std::function<void(bool)> done) { done(DesktopIcons::forSession(Paths::desktop())->available()); },
            guarded(this, [this] { openAISettings(); }),
            guarded(this, [this](bool autoScreenshots) { finishWelcome(autoScreenshots, true); }));
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                                | Qt::CustomizeWindowHint);
        window->setObjectName("welcomeWindow");
        window->setWindowTitle(QStringLiteral("Nomlet"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize); // follows the card
        layout->addWidget(view);
        // Sizes the window to its content first, as the centring below depends on the frame's
        // final size.
        window->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect place = window->frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            window->move(place.topLeft());
        }
        m_welcome = window;
    }
    m_welcome->show();
    m_welcome->raise();
    m_welcome->activateWindow();
}

QWidget* OnboardingShell::welcomeWindow() const
{
    return m_welcome;
}

OnboardingView* OnboardingShell::welcomeView() const
{
    return m_welcome ? m_welcome->findChild<OnboardingView*>() : nullptr;
}

void OnboardingShell::checkDesktop(std::function<void(bool)> done)
{
    // A folder that cannot be opened for listing is not reachable, also
    // when it merely is not there.
    auto reply = guarded(this, [done = std::move(done)](bool listed) { done(listed); });
    // The folder is opened on a pool thread so a slow disk can't freeze the window. An empty path
    // counts as not listed, and the answer returns to the main thread before it touches the view.
    QThreadPool::globalInstance()->start([reply, folder = Paths::desktop()] {
        DIR* dir = folder.isEmpty() ? nullptr : opendir(QFile::encodeName(folder).constData());
        const bool listed = dir != nullptr;
        if (dir)
            closedir(dir);
        onMain([reply, listed] { reply(listed); });
    });
}

void OnboardingShell::openAISettings()
{
    // Going to the AI settings ends the setup as well; the tour is not started on this path.
    m_parts.settings().set(LaunchDefaults::setUpKey, true);
    closeWelcome();
    m_parts.later("welcomeAI", 400, [this] {
        if (showHub)
            showHub("ai");
    });
}

void OnboardingShell::finishWelcome(std::optional<bool> autoScreenshots, bool thenTutorial)
{
    // Stored first, before the window closes. With no value for autoScreenshots the option is
    // neither written nor applied.
    m_parts.settings().set(LaunchDefaults::setUpKey, true);
    // Stored, then the watcher starts or stops.
    if (autoScreenshots)
        m_parts.applyOption(DeskKeys::screenshotsKey, *autoScreenshots);
    m_parts.buildMenu();
    closeWelcome();
    if (thenTutorial)
        m_parts.later("welcomeTour", 600, [this] { startTutorial(); });
}

void OnboardingShell::closeWelcome()
{
    // The call can come from a button in this very window, so it is deleted later, not in the
    // middle of its own click. Clearing the pointer now lets openWelcome() build a new one
    // straight away.
    if (m_welcome) {
        m_welcome->close();
        m_welcome->deleteLater();
    }
    m_welcome = nullptr;
}

// ---------------------------------------------------------------- tour

void OnboardingShell::startTutorial()
{
    m_tour->startTutorial();
}

bool OnboardingShell::tutorialActive() const
{
    return m_tour->tutorialActive();
}
