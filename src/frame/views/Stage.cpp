/*
 * Runs what the monster on the desktop says, asks and shows. Lines from say() and report() join
 * one queue that showWaiting() empties into the bubble, while quip() writes to the bubble directly
 * and gives up when a problem is on it. Questions go to the installed card or, without one, to an
 * alert. The monster's window is held in a QPointer and checked before use, so calls are fine
 * before setMonster() and after the window is gone.
 */
#include "frame/views/Stage.h"

#include "base/Lang.h"
#include "frame/Busy.h"
#include "frame/LaunchDefaults.h"
#include "frame/Sounds.h"
#include "frame/views/Basics.h"
#include "frame/views/MenuRows.h"
#include "frame/views/Prefs.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Prompter.h"
#include "platform/views/Overlay.h"
#include "platform/views/OwnWindowsAbove.h"

#include <QPropertyAnimation>

Stage::Stage(Sounds& sounds, Bubble& bubble, Basics& basics, Prefs& prefs, Busy& busy, MenuRows& menu,
             QObject& context)
    : m_sounds(sounds)
    , m_bubble(bubble)
    , m_basics(basics)
    , m_prefs(prefs)
    , m_busy(busy)
    , m_menu(menu)
    , m_context(context)
{
    m_bubble.shapeWith(m_basics.desktop().shape);
}

MonsterView* Stage::monster() const
{
    return m_monster;
}

// Null just clears the pointer. A window handed in twice keeps the OwnWindowsAbove that the
// direct-child lookup finds.
void Stage::setMonster(MonsterView* monster)
{
    m_monster = monster;
    if (!monster)
        return;
    monster->shapeWith(m_basics.desktop().shape);
    // The program's own dialogs and small windows never hide under it.
    if (!monster->findChild<OwnWindowsAbove*>(QString(), Qt::FindDirectChildrenOnly))
        new OwnWindowsAbove(monster);
}

bool Stage::talkOn() const
{
    return m_prefs.get(LaunchDefaults::talk);
}

void Stage::react(Reaction reaction)
{
    // Recorded before the check, so reactions() also lists those asked for while there was no
    // window.
    m_reactions.append(reaction);
    if (m_monster)
        m_monster->react(reaction);
}

QString Stage::play(const QString& name)
{
    return m_sounds.play(name);
}

void Stage::quip(const QStringList& lines, double chance, double seconds, std::function<void()> onClick)
{
    if (m_invisible || !talkOn() || !m_monster)
        return;
    // A draw at or above `chance` stays silent: with 0.4, a draw of 0.39 goes on and 0.4 does not.
    if (m_basics.random() >= chance || lines.isEmpty())
        return;
    // Chatter never pushes a problem aside, nor waits for one.
    if (problemShowing())
        return;
    const QString line = m_basics.pick(lines);
    play("Bubble");
    m_bubble.say(line, m_monster, seconds, std::move(onClick));
}

void Stage::setAskCard(AskCard show, std::function<bool()> shown, std::function<void(bool animated)> hide)
{
    m_askCard = std::move(show);
    m_askShown = std::move(shown);
    m_askHide = std::move(hide);
}

void Stage::setVoice(std::function<void(const QString&)> speak, std::function<void()> stop)
{
    m_speak = std::move(speak);
    m_hush = std::move(stop);
}

void Stage::sayAloud(const QString& text, double seconds)
{
    say(text, seconds);
    if (m_speak)
        m_speak(text);
}

void Stage::stopSpeaking() const
{
    if (m_hush)
        m_hush();
}

void Stage::hideCards(bool animated)
{
    if (m_askHide)
        m_askHide(animated);
}

void Stage::ask(const QString& question, const QStringList& choices, Answer answer)
{
    if (m_askCard) {
        m_askCard(question, choices, std::move(answer));
        return;
    }
    // An alert answers before ask() returns; a card may answer later. With two choices Esc gives
    // index 1, with a single one -1.
    Prompter::Alert alert;
    alert.message = question;
    alert.buttons = choices;
    // Esc answers like the card's close button: no choice that acts.
    alert.escape = choices.size() > 1 ? int(choices.size()) - 1 : -1;
    // Stands in for the card's own `shown` in askShown() while the alert is open.
    m_asking = true;
    const int chosen = m_basics.prompter().alert(alert);
    m_asking = false;
    // An index outside the list, such as -1, reaches the caller as no answer.
    answer(chosen >= 0 && chosen < choices.size() ? std::optional<int>(chosen) : std::nullopt);
}

bool Stage::askShown() const
{
    return m_askShown ? m_askShown() : m_asking;
}

void Stage::say(const QString& text, double seconds, std::function<void()> onClick)
{
    m_waiting.append({text, seconds, false, std::move(onClick)});
    showWaiting();
}

void Stage::report(const QString& text, double seconds)
{
    m_waiting.append({text, seconds, true, {}});
    showWaiting();
}

bool Stage::problemShowing() const
{
    // The generation tells the problem's line from a later one in the same bubble, so both it and
    // visibility must match.
    return m_problemShown && m_bubble.shown() && m_bubble.generation() == *m_problemShown;
}

void Stage::showWaiting()
{
    if (problemShowing() || m_pacing || m_waiting.isEmpty())
        return;
    // Without a monster the waiting lines are dropped, not kept for the next window.
    if (!m_monster) {
        m_waiting.clear();
        return;
    }
    Line line = m_waiting.takeFirst();
    m_bubble.say(line.text, m_monster, line.seconds, std::move(line.onClick));
    m_problemShown.reset();
    // Read after say(), so that the number belongs to this line.
    if (line.problem)
        m_problemShown = m_bubble.generation();
    // Lines that waited are shown in turn, each for its own time.
    if (line.problem || !m_waiting.isEmpty()) {
        // A lone plain line leaves this off, and the next say() replaces it at once.
        m_pacing = true;
        // A long line is said in pages: the next waits for its last one.
        m_basics.later(QStringLiteral("nextLine"), int(Bubble::showingSeconds(line.text, line.seconds) * 1000), [this] {
            // Both must be cleared first, or showWaiting() would return without showing the next
            // line.
            m_pacing = false;
            m_problemShown.reset();
            showWaiting();
        });
    }
}

void Stage::becomeVisible(bool afterVideo)
{
    if (!m_invisible || !m_monster)
        return;
    m_invisible = false;
    Overlay::setClickThrough(m_monster, false);
    if (restOrigin)
        m_monster->move(*restOrigin);
    // Made transparent before show(), so the window does not flash at full strength ahead of the
    // fade.
    m_monster->setWindowOpacity(0);
    m_monster->show();
    m_monster->raise();
    m_monster->wake();
    QPropertyAnimation* fade = fadeMonster(m_busy.is(Busy::focus) ? kFocusOpacity : 1.0);
    // Qt emits finished only when the animation reaches its end, so a fade stopped by a newer one
    // brings no greeting.
    QObject::connect(fade, &QPropertyAnimation::finished, &m_context, [this, afterVideo] {
        if (!afterVideo)
            return;
        react(Reaction::Happy);
        // Asked again because the monster may have been hidden during the fade.
        if (m_invisible || !talkOn() || m_basics.random() >= 0.4)
            return;
        play("Bubble");
        say(m_basics.pick(L(QStringList{"Video bitti mi? Ben buradayım.", "Güzel videoydu! Geri döndüm.", "Ben geldim."},
                   QStringList{"Video over? I'm back.", "Nice video! I'm back.", "I'm back."})),
            3);
    });
    m_menu.buildMenu();
}

QPropertyAnimation* Stage::fadeMonster(double opacity, int ms)
{
    if (!m_monster)
        return nullptr;
    // The newest fade wins.
    if (m_fade)
        m_fade->stop();
    // With no start value set, Qt starts from the window's current opacity, so a fade that
    // replaces another continues from where that one stopped. The animation deletes itself when it
    // stops, which also clears m_fade; callers must not keep the pointer longer.
    auto* fade = new QPropertyAnimation(m_monster, "windowOpacity", m_monster);
    m_fade = fade;
    fade->setDuration(ms);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(opacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}
