#pragma once

#include "main/Busy.h"
#include "main/Hub.h"
#include "main/Services.h"
#include "main/views/SettingsView.h"
#include "main/views/StatusMenu.h"
#include "mascot/MonsterState.h"
#include "platform/Desktop.h"
#include "platform/Setting.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QMenu>
#include <QSet>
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
class HubView;
class MonsterView;
class Opener;
class Prompter;
class QPropertyAnimation;
class QAction;
class QMenu;
class QWidget;
class Sounds;
class Timers;

// The frame every subsystem's module works through in the running program:
// the monster and its bubble, sounds, alerts, opening files, timers and
// typed settings; and what modules declare: named actions, menu rows,
// settings rows, hub pages, busy states, services and launch steps. Owned by
// the composition root, which fills in the monster and the hub as launching
// creates them.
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
        Defaults* settings = nullptr; // the program's; always given
        bool ai = false;              // the AI switch, handed by the root; fixed for the program's life
    };

    ShellParts(Given given, Sounds& sounds, Bubble& bubble, QObject* parent = nullptr);
    ~ShellParts() override;

    Defaults& settings() const { return *m_given.settings; }
    // Whether this program runs with its AI features.
    bool ai() const { return m_given.ai; }

    // Typed settings: declared once by their owner (the default is
    // registered at launch), read and written through the declaration.
    template <typename T>
    void declare(const Setting<T>& setting)
    {
        m_defaults.insert(setting.name(), setting.defaultValue());
    }
    template <typename T>
    T get(const Setting<T>& setting) const
    {
        return setting.read(settings());
    }
    template <typename T>
    void set(const Setting<T>& setting, const T& value)
    {
        setting.write(settings(), value);
    }
    // `react` runs with the new value whenever the stored value changes,
    // whoever changed it (the menu, the settings page, a test), once
    // launching started the observers.
    template <typename T>
    void observe(const Setting<T>& setting, std::function<void(T)> react)
    {
        auto last = std::make_shared<T>(get(setting));
        m_observers.append({setting.name(), [this, setting, last, react = std::move(react)] {
                                const T now = get(setting);
                                if (now == *last)
                                    return;
                                *last = now;
                                react(now);
                            }});
    }
    // A menu item named `action` that switches `setting`; the menu shows
    // the new state. `before`, when given, runs with the new state just
    // before it is stored: what the menu's switch does beyond the setting's
    // own observers.
    void addToggle(const QString& action, const Setting<bool>& setting, std::function<void(bool)> before = {});
    // Starts the observers: from now on every change reaches its owner.
    void startObserving();

    Busy& busy() { return m_busy; }
    const Busy& busy() const { return m_busy; }
    Services& services() { return m_services; }
    // The usage statistics, where the program keeps them: `key` counted,
    // a first step noted.
    void count(const QString& key, int by = 1);
    void firstStep(const QString& step);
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
    void setAskCard(AskCard show, std::function<bool()> shown, std::function<void(bool animated)> hide);
    // The monster's voice, installed by its owner: `sayAloud` says a line
    // in the bubble (as `say`) and speaks it, `stopSpeaking` cuts speech off.
    // Until the voice is installed, lines are only shown.
    void setVoice(std::function<void(const QString&)> speak, std::function<void()> stop);
    void sayAloud(const QString& text, double seconds);
    void stopSpeaking() const;
    // Closes the cards (when their owner installed them).
    void hideCards(bool animated = true);
    void ask(const QString& question, const QStringList& choices, Answer answer);
    // True while the card waits for an answer.
    bool askShown() const;
    // Brings a hidden monster back with a fade; after a video it may say so.
    void becomeVisible(bool afterVideo);
    // While the busy state "focus" holds the monster stays dimmed.
    static constexpr double kFocusOpacity = 0.45;
    // Fades the monster window to `opacity` (seen where a compositor runs);
    // null without a monster.
    QPropertyAnimation* fadeMonster(double opacity, int ms = 900);

    // The hub's popover, once launching made it.
    HubPopover* popover() const;
    void setPopover(HubPopover* popover);
    void dismissHub();

    // Named actions: menu items, shortcuts, settings buttons, voice commands
    // and tests all dispatch by name; items whose action is missing are dimmed.
    using Action = std::function<void(QAction* item)>;
    void addAction(const QString& name, Action action);
    bool handles(const QString& name) const { return m_actions.contains(name); }
    void dispatch(const QString& name, QAction* item) const;
    void run(const QString& name) const { dispatch(name, nullptr); }

    // The status menu's rows.
    void addMenuRow(StatusMenu::Section section, int order, std::function<void(StatusMenu::Builder&)> fill);
    const QList<StatusMenu::Row>& menuRows() const { return m_menuRows; }
    // Rebuilds the menu, which shows what changed.
    void buildMenu();
    // The menu as last built (null before).
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }
    void setMenuBuilder(std::function<void()> build) { m_buildMenu = std::move(build); }
    // The menu's shortcuts work whenever a window of the program is active,
    // the open menu included; `owner` is a window that is always shown.
    void installShortcuts(QWidget* owner);

    // The settings page's rows and buttons.
    void addSettingsRow(SettingsSection section, int order, std::function<QWidget*(SettingsView&)> make);
    void addSettingsButton(SettingsSection section, int order, std::function<QString()> label, const QString& action);
    const QList<SettingsRow>& settingsRows() const { return m_settingsRows; }

    // Hub pages: declared to the view's hub, then made in the order they
    // were declared when launching builds the hub's view.
    void addHubPage(HubPage page);
    const QList<HubPage>& hubPages() const { return m_pages; }
    void addPages(HubView& view) const;

    // Global keys, Super+Alt+`letter`, each running a named action: `press`
    // (and `release` when the key comes up, for a key held down). A key
    // exists only while its module is in the program. The `early` ones are
    // grabbed with the talk keys, the others a few steps later.
    struct GlobalKey {
        char letter;
        QString name; // as the user reads it: "Super+Alt+K"
        QString press;
        QString release;
        bool early = false;
    };
    void addGlobalKey(GlobalKey key) { m_keys.append(std::move(key)); }
    const QList<GlobalKey>& globalKeys() const { return m_keys; }

    // Launch steps: each at its place in the one launch order (the order of
    // the running program's start), named for the log of launching. A step
    // goes right after or before the step it names (after those placed
    // there before it), else at its number `at`, lowest first.
    struct LaunchPlace {
        int at = 0;
        QString after = {};
        QString before = {};
    };
    static LaunchPlace after(const QString& step) { return {.after = step}; }
    static LaunchPlace before(const QString& step) { return {.before = step}; }
    struct LaunchStep {
        int at;
        QString name;
        std::function<void()> run;
        QString after = {};
        QString before = {};
    };
    void addLaunchStep(int at, const QString& name, std::function<void()> run);
    void addLaunchStep(const LaunchPlace& place, const QString& name, std::function<void()> run);
    QList<LaunchStep> launchSteps() const;

    // Registers every declared setting's default.
    void registerDefaults();
    const QHash<QString, QJsonValue>& declaredDefaults() const { return m_defaults; }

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
    std::function<void(const QString&)> m_speak;
    std::function<void()> m_hush;
    std::function<bool()> m_askShown;
    std::function<void(bool)> m_askHide;
    bool m_asking = false;
    QList<Reaction> m_reactions;
    QHash<QString, Action> m_actions;
    QList<StatusMenu::Row> m_menuRows;
    std::function<void()> m_buildMenu;
    QPointer<QMenu> m_menu;
    QList<SettingsRow> m_settingsRows;
    QList<HubPage> m_pages;
    QList<LaunchStep> m_launch;
    QList<GlobalKey> m_keys;
    QHash<QString, QJsonValue> m_defaults;
    QList<std::pair<QString, std::function<void()>>> m_observers;
    QSet<QString> m_menuKeys; // settings the menu shows
    bool m_observing = false;
    Busy m_busy;
    Services m_services;
};
