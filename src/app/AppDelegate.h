#pragma once

#include "belly/EatenFile.h"
#include "belly/Quitting.h"
#include "convert/Converter.h"
#include "main/views/HubPopover.h"
#include "mascot/MonsterState.h"
#include "platform/Desktop.h"
#include "system/AppLoad.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BellyShell;
class Brain;
class Bubble;
class ClickRipple;
class ConvertShell;
class DailyShell;
class LooksShell;
class DeskShell;
class FeedbackShell;
class Hand;
class HotKeys;
class Hub;
class HubShell;
class MonsterView;
class OnboardingShell;
class AIShell;
class Opener;
class PrivacyShell;
class Prompter;
class QAction;
class QMenu;
class ShellParts;
class Sounds;
class Store;
class SystemShell;
class SystemWatch;
class Timers;
class TrayIcon;
class UpdateShell;

// The composition root: builds every long-lived object and each subsystem's
// shell object in a fixed order, and runs the launch steps. What a
// subsystem does in the running program lives in its shell object; the
// methods here that carry its names only forward.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the delegate is built from. Left empty, each is the real thing
    // of the running program; tests hand in a belly of their own, scripted
    // alerts, a clock they drive and fakes of the desktop.
    struct Parts {
        std::shared_ptr<Store> store;
        std::shared_ptr<Prompter> prompter;
        std::shared_ptr<Opener> opener;
        std::shared_ptr<Timers> timers;
        Desktop desktop; // empty: the session's
        std::function<double()> random; // uniform in [0, 1)
        std::function<QDateTime()> clock;
        bool hotKeys = true;
        bool tray = true;
    };

    explicit AppDelegate(QObject* parent = nullptr);
    explicit AppDelegate(Parts parts, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Everything that starts work runs from here, once the event loop is up.
    void applicationDidFinishLaunching();
    // Names of the launch steps in the order they ran.
    const QStringList& launchSteps() const { return m_launchSteps; }

    // Opening the program again while it runs, and quitting.
    bool applicationShouldHandleReopen();
    Quitting::Reply applicationShouldTerminate();
    void quit();
    // Starting at log-in (no menu item carries it; the settings page switches
    // the login item itself).
    void toggleLogin(QAction* item);

    // The status menu (also the monster's right-click menu).
    void buildMenu();
    QMenu* menu() const;
    // Runs the menu action `name`; toggles read `item`'s check mark.
    void dispatch(const QString& name, QAction* item);
    // Actions whose subsystem is in place; menu items of the others are dimmed.
    bool handles(const QString& name) const;

    // Settings bridge and named actions of the settings page.
    void applyOption(const QString& key, bool on);
    void runAction(const QString& name);

    // Shell actions.
    QString play(const QString& name);
    void toggleHub(const QString& tab);
    void showHub(const QString& tab);
    void toggleBelly();
    void toggleTalkPanel();
    void openSettings();
    void openPrivacy();
    // First run: the terms, the welcome window and the guided tour.
    void askTermsIfNeeded();
    void openWelcome();
    void startTutorial();
    bool tutorialActive() const;
    OnboardingShell& onboarding() { return *m_onboarding; }
    QWidget* privacyWindow() const;
    QStringList bellyFileURLs() const;
    void showSafety();
    // The answer to an update check asked for by hand (an Updater::CheckResult).
    void updateAnswer(int result);
    void togglePresentAuto(QAction* item);
    void togglePresent();
    void copyFromHistory(QAction* item);
    void toggleClipboard(QAction* item);
    void toggleSweepReminder(QAction* item);
    void toggleVideoHide(QAction* item);
    void offerDownloadsSweep(bool automatic);
    void toggleCare(QAction* item);
    void greetIfNewDay();
    void careTick();
    void toggleFocus();
    void endFocus(bool finished);
    void nap();
    void wakeFromNap();
    void openWeeklyReport();
    void openWeeklyCard();
    void becomeVisible(bool afterVideo);
    void startPushToTalk();
    void endPushToTalk();
    void openFeedback();
    void sendFeedback(const QString& text, const QString& name, bool includeLog,
                      std::function<void(bool ok, const QString& message)> done);

    // Belly actions.
    void quip(const QStringList& lines, double chance = 1.0, double seconds = 3.0);
    void feed(const QList<QUrl>& urls, bool automatic);
    // Converts dropped files; the outputs wait in the belly for the place card.
    void convert(const QList<QUrl>& urls, const Converter::Target& target);
    void handSpit(const QList<EatenFile>& files);
    void eatDesktop();
    void spitAll();
    void spitLast();
    void restoreEverything();
    void saveLayoutNow();
    void restoreLayoutNow();

    // Machine health: quitting apps after asking, and the strain alert.
    bool confirmQuit(const RunningApp& app, const QString& name);
    void confirmQuitMany(const QList<RunningApp>& apps);
    void offerRelief(double used, const std::optional<AppLoad>& heaviest);

    // Parts, for the views and tests.
    Store& store() { return *m_store; }
    Hub& hub() { return *m_hub; }
    HubPopover* popover() const;
    MonsterView* monster() const;
    Bubble& bubble() { return *m_bubble; }
    // The chat engine and the background engine.
    Brain& brain() { return *m_brain; }
    Brain& helper() { return *m_helper; }
    Sounds& sounds() { return *m_sounds; }
    SystemWatch& system() { return *m_system; }
    DailyShell& daily() { return *m_daily; }
    LooksShell& looks() { return *m_looks; }
    // Colours and dresses the monster as the settings say.
    void applySavedSkin();
    ShellParts& shell() { return *m_shell; }
    DeskShell& desk() { return *m_desk; }
    ConvertShell& converter() { return *m_convert; }
    FeedbackShell& feedback() { return *m_feedback; }
    bool invisible() const;
    void setInvisible(bool hidden);
    // Every reaction the delegate asked of the monster, oldest first.
    const QList<MonsterState::Reaction>& reactions() const;

    // The routine work of other subsystems, run by the delegate's timers;
    // each is installed by its subsystem as it arrives (unset: nothing).
    std::function<void()> nudgeIfMessy; // messy-desktop check (desk automation)
    std::function<void()> jobTick;      // scheduled AI jobs (daily life, AI builds only)
    std::function<void()> rulesTick;    // scheduled tidy and automatic rules (daily life)
    std::function<void()> lifeTick;     // daily-life check (daily life)

signals:
    // Every request for the hub, as asked, before it is carried out. A
    // toggle closes the hub when it shows `tab`, else shows it on `tab`.
    void hubToggleRequested(const QString& tab);
    void hubShowRequested(const QString& tab);
    // Push-to-talk (speech input is built in its own piece).
    void pushToTalkStarted();
    void pushToTalkEnded();

private:
    void step(const QString& name) { m_launchSteps.append(name); }
    void installShellActions();
    void placeMonster();
    void installMonsterCallbacks();
    // `talk`: the chat and push-to-talk keys; otherwise the belly key.
    void registerHotKeys(bool talk);
    void reportTakenKeys();
    void startTelemetry();
    void greetByName();
    void languageCheck();
    void firstRunHello();
    void setUpHub();
    void frameChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Parts m_parts;
    std::shared_ptr<Store> m_store;
    std::unique_ptr<Bubble> m_bubble;
    std::unique_ptr<Hub> m_hub;
    std::unique_ptr<Brain> m_brain;
    std::unique_ptr<Brain> m_helper;
    std::unique_ptr<SystemWatch> m_system;
    std::unique_ptr<ClickRipple> m_ripple;
    std::unique_ptr<Hand> m_hand;
    std::unique_ptr<Sounds> m_sounds;
    std::unique_ptr<ShellParts> m_shell;
    std::unique_ptr<HubShell> m_hubShell;
    std::unique_ptr<UpdateShell> m_update;
    std::unique_ptr<BellyShell> m_belly;
    std::unique_ptr<ConvertShell> m_convert;
    std::unique_ptr<SystemShell> m_systemShell;
    std::unique_ptr<DeskShell> m_desk;
    std::unique_ptr<DailyShell> m_daily;
    std::unique_ptr<LooksShell> m_looks;
    std::unique_ptr<PrivacyShell> m_privacy;
    std::unique_ptr<OnboardingShell> m_onboarding;
    std::unique_ptr<AIShell> m_ai;
    std::unique_ptr<FeedbackShell> m_feedback;
    QPointer<MonsterView> m_monster;
    QPointer<QMenu> m_menu;
    TrayIcon* m_tray = nullptr;
    HotKeys* m_hotKeys = nullptr;
    QString m_menuLanguage;
    QStringList m_takenKeys;
    QStringList m_unavailableKeys;
    bool m_launched = false;
    QStringList m_launchSteps;
};
