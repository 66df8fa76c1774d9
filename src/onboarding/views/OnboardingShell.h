#pragma once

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
class ShellParts;
class Store;

// Onboarding and settings in the running program: the settings bridge, the
// hub's settings page, the terms consent, the welcome window and the
// guided tour.
class OnboardingShell : public QObject {
    Q_OBJECT
public:
    OnboardingShell(ShellParts& parts, std::shared_ptr<Store> store, ClickRipple& ripple, QObject* parent = nullptr);
    ~OnboardingShell() override;

    // Launch step, right after the defaults are registered: the settings
    // page's reports reach the shell's settings reactions and named actions
    // from here on, and nowhere once this shell is gone.
    void installBridge();
    // The settings page joins the hub.
    void addPage(HubView& hub);
    SettingsView* settingsPage() const;

    // Launch step: the terms question 0.8 s after launch.
    void scheduleTerms();
    // Asks for consent until it is given; quits the program when declined.
    void askTermsIfNeeded();
    // Launch step on a first run: the welcome window opens once the terms
    // are settled.
    void welcomeAfterTerms();

    void openWelcome();
    QWidget* welcomeWindow() const;
    OnboardingView* welcomeView() const;
    void finishWelcome(std::optional<bool> autoScreenshots, bool thenTutorial);

    GuidedTour& tour() const { return *m_tour; }
    void startTutorial();
    bool tutorialActive() const;

    // Asks the program to end; false when it stays (a question was declined).
    std::function<bool()> quit;
    // Opens the hub on a page.
    std::function<void(const QString& tab)> showHub;

private:
    void checkDesktop(std::function<void(bool)> done);
    void openAISettings();
    void closeWelcome();

    ShellParts& m_parts;
    std::shared_ptr<Store> m_store;
    QPointer<SettingsView> m_page;
    std::unique_ptr<GuidedTour> m_tour;
    QPointer<QWidget> m_welcome;
    bool m_welcomeAfterTerms = false;
};
