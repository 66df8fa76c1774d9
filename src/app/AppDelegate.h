#pragma once

#include "base/Features.h"
#include "belly/EatenFile.h"
#include "belly/Quitting.h"
#include "frame/views/HubPopover.h"
#include "frame/views/FrameParts.h"
#include "mascot/MonsterState.h"
#include "platform/Desktop.h"
#include "tools/WebReader.h"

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
#include <vector>

class AudioSource;
class BellyModule;
class Brain;
class Bubble;
class ClickRipple;
class Connections;
class ConvertModule;
class DailyModule;
class LooksModule;
class DeskModule;
class FeedbackModule;
class Hand;
class KeysModule;
class LaunchPicture;
class Hub;
class Module;
class HubModule;
class MonsterView;
class OnboardingModule;
class AIModule;
class Opener;
class Privacy;
class PrivacyModule;
class Prompter;
class QAction;
class QMenu;
class FrameParts;
class SpeechEngine;
class Sounds;
class Store;
class SystemModule;
class SystemWatch;
class Timers;
class TrayIcon;
class UpdateModule;
class Updater;
class UsageStats;

// The composition root: builds the long-lived parts and every module in
// layer order, runs their phases (declare, connect, launch) and the launch
// steps in the one launch order. What a subsystem does in the running
// program lives in its module; callers reach it by a named action.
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
        bool ai = Features::ai; // the AI switch; the program always runs its build's
        std::shared_ptr<Updater> updater; // unset: the build's release check
        std::shared_ptr<SpeechEngine> speech; // unset: the session's speech service
        std::function<AudioSource*()> hearing; // what push-to-talk hears; unset: the microphone
        WebReader::TestAccess webAccess; // a test's own page server; empty: public addresses only
        // The launch steps after the monster's window wait until its first
        // frame is on screen (the program); unset, they all run at once.
        bool firstFrameFirst = false;
        // The picture of the monster shown before it (the program): it goes
        // once the monster's own first frame is on screen, which it keeps.
        std::shared_ptr<LaunchPicture> launchPicture;
    };
    // How long the later launch steps wait at most for the monster's first frame.
    static constexpr int kFirstFrameWaitMs = 1500;

    // Where the monster's window opens, and what it wears (skin and look), as
    // the settings say: what a picture of its first frame is kept for.
    static QRect monsterFrame();
    static QByteArray monsterLook();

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

    // The named actions of every module (menu items, shortcuts, settings
    // buttons, voice commands): "toggleBelly", "toggleCare", "nap", "quit"…
    // `item` is the menu item that asked, whose check mark a toggle reads.
    void run(const QString& name, QAction* item = nullptr);
    // Actions whose module is in place; menu items of the others are dimmed.
    bool handles(const QString& name) const;

    // The status menu (also the monster's right-click menu).
    void buildMenu();
    QMenu* menu() const;

    // First run: whether the guided tour runs.
    bool tutorialActive() const;

    // Parts and modules, for the views and tests.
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
    FrameParts& frame() { return *m_frame; }
    HubModule& hubModule();
    UpdateModule& update();
    PrivacyModule& privacy();
    ConvertModule& converter();
    BellyModule& belly();
    SystemModule& systemModule();
    DeskModule& desk();
    DailyModule& daily();
    LooksModule& looks();
    AIModule& ai();
    OnboardingModule& onboarding();
    FeedbackModule& feedback();
    bool invisible() const;
    // Every reaction the delegate asked of the monster, oldest first.
    const QList<MonsterState::Reaction>& reactions() const;

signals:
    // Every request for the hub, as asked, before it is carried out. A
    // toggle closes the hub when it shows `tab`, else shows it on `tab`.
    void hubToggleRequested(const QString& tab);
    void hubShowRequested(const QString& tab);

private:
    // Makes a module, publishes it and lists it after the ones before.
    template <typename T, typename... Args>
    T& add(Args&&... args);
    template <typename T>
    T& module() const;
    void declare();
    void launch();
    // Runs the launch steps still to run, in order; stops after the monster's
    // window shows, until its first frame is painted.
    void runLaunchSteps();
    void resumeLaunch();
    void placeMonster();
    void startTelemetry();
    void languageCheck();
    void frameChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Parts m_parts;
    std::shared_ptr<Store> m_store;
    std::unique_ptr<Bubble> m_bubble;
    std::unique_ptr<Hub> m_hub;
    // The program's one privacy shield; outlives every engine and module.
    std::unique_ptr<Privacy> m_shield;
    std::unique_ptr<Brain> m_brain;
    std::unique_ptr<Brain> m_helper;
    std::unique_ptr<Connections> m_links;
    std::unique_ptr<SystemWatch> m_system;
    std::unique_ptr<ClickRipple> m_ripple;
    std::unique_ptr<Hand> m_hand;
    std::unique_ptr<Sounds> m_sounds;
    std::shared_ptr<Updater> m_updater;
    std::shared_ptr<UsageStats> m_stats;
    std::unique_ptr<FrameParts> m_frame;
    // The modules, in layer order.
    std::vector<std::unique_ptr<Module>> m_modules;
    QPointer<MonsterView> m_monster;
    QPointer<QMenu> m_menu;
    TrayIcon* m_tray = nullptr;
    QString m_menuLanguage;
    bool m_launched = false;
    QStringList m_launchSteps;
    QList<FrameParts::Step> m_stepsToRun;
    bool m_waitingForFrame = false;
    bool m_waitedForFrame = false;
    // A reopen that came while the launch waited for the first frame.
    bool m_reopenPending = false;
};
