#pragma once

#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"
#include "onboarding/FeedbackSender.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// Feedback in the running program: the feedback window (the named action
// "feedback" and the menu action "openFeedback" open it), its sending, and
// at launch the offer to send a report of the last crash.
class FeedbackModule : public QObject,
                       public Module,
                       private Takes<Basics, Prefs, NamedActions, SettingsRows, LaunchSteps, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep crashOffer{"crashOffer"};
    };

    // `logFile` gives the belly's event log.
    using Parts = Takes;
    FeedbackModule(Parts parts, std::function<QString()> logFile, QObject* parent = nullptr);
    ~FeedbackModule() override;

    void declare() override;
    void launch() override;

    // Opens the window, or brings the one that exists forward.
    void openFeedback();
    void sendFeedback(const QString& text, const QString& name, bool includeLog, FeedbackSender::Done done);
    // Launch step: offers a report of a crash since the last start.
    void checkCrashes();

    // Set while the window exists (also while only hidden).
    QWidget* feedbackWindow() const { return m_window; }
    // Where crash reports are looked for (tests point it elsewhere).
    QString reportsFolder;

private:
    std::function<QString()> m_logFile;
    QPointer<QWidget> m_window;
};
