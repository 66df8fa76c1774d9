#pragma once

#include "main/BellyActions.h"
#include "main/Quitting.h"
#include "main/views/HubPopover.h"

#include "belly/EatenFile.h"
#include "mascot/MonsterState.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Bubble;
class Hub;
class ClickRipple;
class Hand;
class HotKeys;
class MonsterView;
class Opener;
class Prompter;
class QAction;
class QMenu;
class Sounds;
class Store;
class SystemWatch;
class Timers;
class TrayIcon;

// The composition root: builds every long-lived object and wires them.
// Nothing is started at construction; the launch callback starts it all in
// a fixed order once the event loop is up.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the delegate is built from. Left empty, each is the real thing
    // of the running program; tests hand in a belly of their own, scripted
    // alerts and a clock they drive.
    struct Parts {
        std::shared_ptr<Store> store;
        std::shared_ptr<Prompter> prompter;
        std::shared_ptr<Opener> opener;
        std::shared_ptr<Timers> timers;
        std::function<double()> random; // uniform in [0, 1)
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
    // Starting at log-in (no menu item carries it; the settings page will).
    void toggleLogin(QAction* item);

    // The status menu (also the monster's right-click menu).
    void buildMenu();
    QMenu* menu() const;
    // Runs the menu action `name`; toggles read `item`'s check mark.
    void dispatch(const QString& name, QAction* item);
    // Actions whose subsystem is in place; menu items of the others are dimmed.
    bool handles(const QString& name) const { return m_actions.contains(name); }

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
    // The Private files window: the same window comes back until its own
    // Close button discards it.
    void openPrivacy();
    QWidget* privacyWindow() const { return m_privacyWindow; }
    // The places the belly's items were eaten from, in the store's order.
    QStringList bellyFileURLs() const;
    void showSafety();
    // The answer to an update check asked for by hand (an Updater::CheckResult).
    void updateAnswer(int result);
    void togglePresentAuto(QAction* item);
    void toggleSweepReminder(QAction* item);
    void toggleVideoHide(QAction* item);
    void toggleCare(QAction* item);
    void becomeVisible(bool afterVideo);
    void startPushToTalk();
    void endPushToTalk();

    // Belly actions.
    void quip(const QStringList& lines, double chance = 1.0, double seconds = 3.0);
    void feed(const QList<QUrl>& urls, bool automatic);
    void handSpit(const QList<EatenFile>& files);
    void eatDesktop();
    void spitAll();
    void spitLast();
    void restoreEverything();
    void saveLayoutNow();
    void restoreLayoutNow();

    // Parts, for the views and tests.
    Store& store() { return *m_store; }
    Hub& hub() { return *m_hub; }
    HubPopover* popover() const { return m_popover; }
    MonsterView* monster() const;
    Bubble& bubble() { return *m_bubble; }
    Sounds& sounds() { return *m_sounds; }
    SystemWatch& system() { return *m_system; }
    bool invisible() const { return m_invisible; }
    void setInvisible(bool hidden) { m_invisible = hidden; }
    std::optional<QPoint> restOrigin;
    // Every reaction the delegate asked of the monster, oldest first.
    const QList<MonsterState::Reaction>& reactions() const { return m_reactions; }

    // The routine work of other subsystems, run by the delegate's timers;
    // each is installed by its subsystem as it arrives (unset: nothing).
    std::function<void()> nudgeIfMessy; // messy-desktop check (desk automation)
    std::function<void()> jobTick;      // scheduled AI jobs (daily life, AI builds only)
    std::function<void()> rulesTick;    // scheduled tidy and automatic rules (desk automation)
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
    void later(const QString& name, int ms, std::function<void()> fn);
    void react(MonsterState::Reaction reaction);
    QWidget* window() const;
    bool talkOn() const;
    double random() const;
    void placeMonster();
    void installMonsterCallbacks();
    // `talk`: the chat and push-to-talk keys; otherwise the belly key.
    void registerHotKeys(bool talk);
    void reportTakenKeys();
    void startTelemetry();
    void languageCheck();
    void firstRunHello();
    void installActions();
    void setUpHub();
    // Where the hub opens: under the tray icon when it says where it is,
    // else by the monster.
    void showPopover();
    void frameChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Parts m_parts;
    std::shared_ptr<Store> m_store;
    std::unique_ptr<Hub> m_hub;
    QPointer<HubPopover> m_popover;
    QPointer<QWidget> m_privacyWindow;
    std::unique_ptr<Bubble> m_bubble;
    std::unique_ptr<SystemWatch> m_system;
    std::unique_ptr<ClickRipple> m_ripple;
    std::unique_ptr<Hand> m_hand;
    std::unique_ptr<Sounds> m_sounds;
    QPointer<MonsterView> m_monster;
    QPointer<QMenu> m_menu;
    TrayIcon* m_tray = nullptr;
    HotKeys* m_hotKeys = nullptr;
    QString m_menuLanguage;
    QStringList m_takenKeys;
    bool m_invisible = false;
    bool m_launched = false;
    QStringList m_launchSteps;
    QList<MonsterState::Reaction> m_reactions;
    QHash<QString, std::function<void(QAction*)>> m_actions;
};
