#pragma once

#include "mascot/MonsterState.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Basics;
class Bubble;
class Busy;
class MenuRows;
class MonsterView;
class Prefs;
class QObject;
class QPropertyAnimation;
class Sounds;

// The monster on the desk: its window, reactions and sounds, the bubble's
// lines, the question card and the voice, its fading and hiding.
class Stage {
public:
    using Reaction = MonsterState::Reaction;

    Stage(Sounds& sounds, Bubble& bubble, Basics& basics, Prefs& prefs, Busy& busy, MenuRows& menu,
          QObject& context);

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

private:
    Sounds& m_sounds;
    Bubble& m_bubble;
    Basics& m_basics;
    Prefs& m_prefs;
    Busy& m_busy;
    MenuRows& m_menu;
    QObject& m_context;
    QPointer<MonsterView> m_monster;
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
};
