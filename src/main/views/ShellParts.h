#pragma once

#include "main/views/StatusMenu.h"
#include "mascot/MonsterState.h"
#include "platform/Desktop.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Bubble;
class Defaults;
class HubPopover;
class MonsterView;
class Opener;
class Prompter;
class QPropertyAnimation;
class QAction;
class QWidget;
class Sounds;
class Timers;

// What every subsystem's shell object works through in the running program:
// the monster and its bubble, sounds, alerts, opening files, timers and
// settings, and the tables the status menu and the settings page reach by
// name. Owned by the composition root, which fills in the monster and the
// hub as launching creates them.
class ShellParts : public QObject {
    Q_OBJECT
public:
    using Reaction = MonsterState::Reaction;

    struct Given {
        std::shared_ptr<Prompter> prompter;
        std::shared_ptr<Opener> opener;
        std::shared_ptr<Timers> timers;
        Desktop desktop; // empty: the session's
        std::function<double()> random; // uniform in [0, 1); unset: the system's
        std::function<QDateTime()> clock; // unset: the system's
    };

    ShellParts(Given given, Sounds& sounds, Bubble& bubble, QObject* parent = nullptr);
    ~ShellParts() override;

    Defaults& settings() const;
    Prompter& prompter() const { return *m_given.prompter; }
    const std::shared_ptr<Prompter>& sharedPrompter() const { return m_given.prompter; }
    Opener& opener() const { return *m_given.opener; }
    const std::shared_ptr<Opener>& sharedOpener() const { return m_given.opener; }
    Timers& timers() const { return *m_given.timers; }
    const Desktop& desktop() const { return m_given.desktop; }
    double random() const;
    // The wall clock the routines go by.
    QDateTime now() const;
    // One of `lines`, picked at random; empty for none.
    QString pick(const QStringList& lines) const;
    // Runs `fn` once after `ms`, unless these parts are gone by then.
    void later(const QString& name, int ms, std::function<void()> fn);

    // The monster, once its window exists (null before and after).
    MonsterView* monster() const;
    void setMonster(MonsterView* monster);
    Bubble& bubble() const { return m_bubble; }
    Sounds& sounds() const { return m_sounds; }
    // Hidden on purpose (while a video plays); quips stay quiet meanwhile.
    bool invisible() const { return m_invisible; }
    void setInvisible(bool hidden) { m_invisible = hidden; }
    // Where the monster went back to after being hidden.
    std::optional<QPoint> restOrigin;
    // The setting "konusma".
    bool talkOn() const;

    void react(Reaction reaction);
    // Every reaction asked of the monster, oldest first.
    const QList<Reaction>& reactions() const { return m_reactions; }
    QString play(const QString& name);
    // The chatter rule: one of `lines` with `chance`, after the sound
    // "Bubble"; nothing while the monster is hidden or speech is off.
    // Clicking the bubble runs `onClick`.
    void quip(const QStringList& lines, double chance = 1.0, double seconds = 3.0, std::function<void()> onClick = {});
    // Says `text` in the bubble above the monster (no chance, no sound).
    // While a problem is being reported it waits its turn.
    void say(const QString& text, double seconds, std::function<void()> onClick = {});
    // A line that reports a problem (a key another program holds, no tray):
    // no later line wipes it; lines that come meanwhile are shown after it.
    void report(const QString& text, double seconds);
    // How long the line that nothing on the desktop opens a file stays.
    static constexpr double kOpenFailedSeconds = 5.0;
    // The question card above the monster: `answer` gets the index of the
    // chosen choice, or nothing when the card was closed or left unanswered.
    // The card is installed by its owner; until then an alert asks.
    using Answer = std::function<void(std::optional<int>)>;
    using AskCard = std::function<void(const QString& question, const QStringList& choices, Answer answer)>;
    void setAskCard(AskCard show, std::function<bool()> shown);
    void ask(const QString& question, const QStringList& choices, Answer answer);
    // True while the card waits for an answer.
    bool askShown() const;
    // Brings a hidden monster back with a fade; after a video it may say so.
    void becomeVisible(bool afterVideo);
    // A focus period runs (installed by daily life): the monster stays dimmed.
    std::function<bool()> focusing;
    static constexpr double kFocusOpacity = 0.45;
    // Fades the monster window to `opacity` (seen where a compositor runs);
    // null without a monster.
    QPropertyAnimation* fadeMonster(double opacity, int ms = 900);

    // The hub's popover, once launching made it.
    HubPopover* popover() const;
    void setPopover(HubPopover* popover);
    void dismissHub();

    // Menu actions by name; items whose action is missing are dimmed.
    using Action = std::function<void(QAction* item)>;
    void addAction(const QString& name, Action action);
    bool handles(const QString& name) const { return m_actions.contains(name); }
    void dispatch(const QString& name, QAction* item) const;
    // What each subsystem shows in the menu, added to the model at every build.
    void addMenuPart(std::function<void(StatusMenu::Model&)> fill);
    void fillMenu(StatusMenu::Model& model) const;
    // Rebuilds the menu, which shows what changed.
    void buildMenu();
    void setMenuBuilder(std::function<void()> build) { m_buildMenu = std::move(build); }
    // The menu's shortcuts work whenever a window of the program is active,
    // the open menu included; `owner` is a window that is always shown.
    void installShortcuts(QWidget* owner);

    // The settings bridge: a changed switch is stored, then its owner reacts.
    void onOption(const QString& key, std::function<void(bool)> react);
    void applyOption(const QString& key, bool on);
    // Named actions of the settings page.
    void onRun(const QString& name, std::function<void()> run);
    void runAction(const QString& name);
    bool runs(const QString& name) const { return m_runs.contains(name); }

    // Settings defaults, declared by their owners and registered at launch.
    void declareDefaults(const QList<QPair<QString, bool>>& values);
    const QList<QPair<QString, bool>>& declaredDefaults() const { return m_defaults; }
    void registerDefaults();

private:
    Given m_given;
    Sounds& m_sounds;
    Bubble& m_bubble;
    QPointer<MonsterView> m_monster;
    QPointer<HubPopover> m_popover;
    QPointer<QPropertyAnimation> m_fade;
    bool m_invisible = false;
    struct Line {
        QString text;
        double seconds = 3.0;
        bool problem = false;
        std::function<void()> onClick;
    };
    QList<Line> m_waiting;
    std::optional<int> m_problemShown; // the bubble's generation showing a problem
    bool m_pacing = false;
    bool problemShowing() const;
    void showWaiting();
    AskCard m_askCard;
    std::function<bool()> m_askShown;
    bool m_asking = false;
    QList<Reaction> m_reactions;
    QHash<QString, Action> m_actions;
    QList<std::function<void(StatusMenu::Model&)>> m_menuParts;
    std::function<void()> m_buildMenu;
    QHash<QString, std::function<void(bool)>> m_options;
    QHash<QString, std::function<void()>> m_runs;
    QList<QPair<QString, bool>> m_defaults;
};
