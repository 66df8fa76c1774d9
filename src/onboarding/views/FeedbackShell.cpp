/*
 * Offers feedback and the crash check through a ShellParts object. declare() registers the ways
 * into openFeedback() and launch() registers checkCrashes(), so neither does visible work itself.
 * The form's input returns to sendFeedback(), which builds a new setup for each message and leaves
 * the sending to FeedbackSender.
 */
#include "onboarding/views/FeedbackShell.h"

#include "base/Lang.h"
#include "main/views/FormWindow.h"
#include "main/views/ShellParts.h"
#include "onboarding/CrashReporter.h"
#include "onboarding/views/FeedbackView.h"
#include "platform/MainThread.h"
#include "privacy/Privacy.h"
#include "onboarding/OnboardingActionIds.h"


FeedbackShell::FeedbackShell(ShellParts& parts, std::function<QString()> logFile, QObject* parent)
    : QObject(parent)
    , reportsFolder(CrashReporter::reportsFolder())
    , m_parts(parts)
    , m_logFile(std::move(logFile))
{
}

void FeedbackShell::declare()
{
    m_parts.addAction(OnboardingActionIds::feedback, [this](QAction*) { openFeedback(); });
    m_parts.addAction(OnboardingActionIds::openFeedback, [this](QAction*) { openFeedback(); });
    // L() runs inside the function, so the button's title follows the language in force when it is
    // asked for.
    m_parts.addSettingsButton(SettingsSection::about, 60, [] { return L("Geri bildirim", "Feedback"); },
                              OnboardingActionIds::feedback);
}

void FeedbackShell::launch()
{
    // The step holds a bare `this`, so the shell has to live until the launch steps have run.
    m_parts.addLaunchStep(130, "crashOffer", [this] { checkCrashes(); });
}

FeedbackShell::~FeedbackShell()
{
    delete m_window;
}

void FeedbackShell::openFeedback()
{
    // The form gets `drop` as its close callback; guarding it and the send callback makes them
    // harmless once the shell is gone.
    FormWindow::open(m_window, L("Geri bildirim", "Feedback"), QSize(440, 420), [this](auto drop) {
        return new FeedbackView(guarded(this,
                                        [this](const QString& text, const QString& name, bool includeLog,
                                               const FeedbackView::Done& done) {
                                            sendFeedback(text, name, includeLog, done);
                                        }),
                                guarded(this, std::move(drop)));
    });
}

void FeedbackShell::sendFeedback(const QString& text, const QString& name, bool includeLog, FeedbackSender::Done done)
{
    // The log function is asked at each send, and an unset one gives an empty string instead of a
    // throwing call.
    const FeedbackSender::Setup setup{m_parts.prompter(), m_parts.desktop().clipboard.get(),
                                      m_logFile ? m_logFile() : QString(), m_parts.services().get<Privacy>()};
    FeedbackSender::send(setup, text, name, includeLog, std::move(done));
}

void FeedbackShell::checkCrashes()
{
    const CrashReporter::Setup setup{m_parts.settings(), m_parts.services().get<Privacy>(), m_parts.prompter(), m_parts.timers(), this, reportsFolder,
                                     m_parts.now()};
    // What becomes of a digest is decided here: the check hands it to this callback, which posts
    // it.
    CrashReporter::checkOnLaunch(setup, [](const QString& digest) { CrashReporter::post(digest); });
}
