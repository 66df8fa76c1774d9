/*
 * Connects the feedback form and the crash check to the program. The host calls declare() to
 * register the actions and the settings button that lead to openFeedback(), and launch() to
 * register checkCrashes() as a launch step. Text typed in the form comes back through
 * sendFeedback(), which gathers what FeedbackSender needs at that moment.
 */
#include "onboarding/views/FeedbackModule.h"

#include "base/Lang.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/FormWindow.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "onboarding/CrashReporter.h"
#include "onboarding/OnboardingActionIds.h"
#include "onboarding/views/FeedbackView.h"
#include "platform/MainThread.h"
#include "privacy/Privacy.h"


FeedbackModule::FeedbackModule(Parts parts, std::function<QString()> logFile, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , reportsFolder(CrashReporter::reportsFolder())
    , m_logFile(std::move(logFile))
{
}

void FeedbackModule::declare()
{
    m_actions.addAction(OnboardingActionIds::feedback, [this](QAction*) { openFeedback(); });
    m_actions.addAction(OnboardingActionIds::openFeedback, [this](QAction*) { openFeedback(); });
    // The title goes in as a function, so L() picks the language when the title is asked for, not
    // when it is registered.
    m_settingsRows.addSettingsButton(SettingsSection::about, 60, [] { return L("Geri bildirim", "Feedback"); },
                              OnboardingActionIds::feedback);
}

void FeedbackModule::launch()
{
    m_launch.addLaunchStep(130, Steps::crashOffer, [this] { checkCrashes(); });
}

FeedbackModule::~FeedbackModule()
{
    // m_window is a QPointer, so this does nothing when the window is already gone.
    delete m_window;
}

void FeedbackModule::openFeedback()
{
    // Both callbacks are guarded by this module, so a form that outlives it calls nothing.
    FormWindow::open(m_window, L("Geri bildirim", "Feedback"), QSize(440, 420), [this](auto drop) {
        return new FeedbackView(guarded(this,
                                        [this](const QString& text, const QString& name, bool includeLog,
                                               const FeedbackView::Done& done) {
                                            sendFeedback(text, name, includeLog, done);
                                        }),
                                guarded(this, std::move(drop)));
    });
}

void FeedbackModule::sendFeedback(const QString& text, const QString& name, bool includeLog, FeedbackSender::Done done)
{
    // Calling an empty std::function would throw, so a missing m_logFile becomes an empty string
    // here.
    const FeedbackSender::Setup setup{m_basics.prompter(), m_basics.desktop().clipboard.get(),
                                      m_logFile ? m_logFile() : QString(), m_services.get<Privacy>()};
    FeedbackSender::send(setup, text, name, includeLog, std::move(done));
}

void FeedbackModule::checkCrashes()
{
    // reportsFolder is read only now, so a folder set after construction but before this step
    // still counts.
    const CrashReporter::Setup setup{m_prefs.settings(), m_services.get<Privacy>(), m_basics.prompter(), m_basics.timers(), this, reportsFolder,
                                     m_basics.now()};
    CrashReporter::checkOnLaunch(setup, [](const QString& digest) { CrashReporter::post(digest); });
}
