#pragma once

#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ClickRipple;
class GuidedTour;
class HubView;
class OnboardingView;
class SettingsView;
class Store;

// Onboarding in the running program: the terms consent, the welcome window
// and the guided tour (the busy state "tour" while it runs).
class OnboardingModule : public QObject,
                         public Module,
                         private Takes<Basics, Stage, Prefs, NamedActions, MenuRows, HubPages, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep termsQuestion{"termsQuestion"};
        static constexpr LaunchStep greetByName{"greetByName"};
        static constexpr LaunchStep firstRun{"firstRun"};
    };

    using Parts = Takes;
    OnboardingModule(Parts parts, std::shared_ptr<Store> store, ClickRipple& ripple, QObject* parent = nullptr);
    ~OnboardingModule() override;

    void declare() override;
    void link() override;
    void launch() override;

    // Launch step: the terms question 0.8 s after launch.
    void scheduleTerms();
    // Asks for consent until it is given; quits the program when declined.
    void askTermsIfNeeded();

    void openWelcome();
    QWidget* welcomeWindow() const;
    OnboardingView* welcomeView() const;
    void finishWelcome(std::optional<bool> autoScreenshots, bool thenTutorial);

    GuidedTour& tour() const { return *m_tour; }
    void startTutorial();
    bool tutorialActive() const;

    // Asks the program to end; false when it stays (a question was declined).
    std::function<bool()> quit;

private:
    void showHub(const QString& tab);
    // Launch steps: the first run's hello and welcome; the day's greeting.
    void firstRun();
    void hello();
    void afterTerms();
    void greetByName();
    void checkDesktop(std::function<void(bool)> done);
    // Whether icons come back to their spots: a desktop that draws icons
    // (a desktop window) and keeps their spots where the belly reaches them.
    bool iconSpotsKept() const;
    void openAISettings();
    void closeWelcome();

    std::shared_ptr<Store> m_store;
    class HubPanel* m_hub = nullptr;
    std::unique_ptr<GuidedTour> m_tour;
    QPointer<QWidget> m_welcome;
    // The hello and the welcome wait for the terms on a start before the
    // setup was finished.
    bool m_firstRunPending = false;
    // Something waited for the terms: the greetings follow the consent.
    bool m_heldByTerms = false;
};
