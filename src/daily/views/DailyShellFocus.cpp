// DailyShell: the focus period and the nap.

#include "daily/views/DailyShell.h"

#include "base/Lang.h"
#include "daily/Care.h"
#include "daily/Companion.h"
#include "main/Timers.h"
#include "main/views/ShellParts.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/MainThread.h"

// One entry for both starting and stopping: a set focusUntil means a period is running, so a
// second call ends it early through endFocus(false), without points or card. Otherwise it starts a
// new period and leaves two timers behind, one to dim the monster and one to finish.
void DailyShell::toggleFocus()
{
    if (focusUntil) {
        endFocus(false);
        return;
    }
    focusUntil = m_parts.now().addMSecs(kFocusMs);
    // Both timers keep this number. One left over from an ended period finds m_focusRun moved on
    // and does nothing, even when a newer period has set focusUntil again.
    const int run = ++m_focusRun;
    m_parts.hideCards(false);
    speak(L("25 dakika odak! Ben uyuyorum, seni rahatsız etmem. 😴", "25 minutes of focus! I'll nap and stay quiet. 😴"), 4);
    m_parts.timers().schedule("focusDim", kDimAfterMs, 0, this, [this, run] {
        if (focusUntil && run == m_focusRun)
            m_parts.fadeMonster(ShellParts::kFocusOpacity);
    });
    m_parts.timers().schedule("focus", kFocusMs, 0, this, [this, run] {
        if (focusUntil && run == m_focusRun)
            endFocus(true);
    });
    m_parts.buildMenu();
}

// Reached from the timer with true and from toggleFocus() with false. Both restore the monster and
// the menu; only true goes on to the points and the card.
void DailyShell::endFocus(bool finished)
{
    // Makes the callbacks of the ended period stale, whichever way it ended.
    ++m_focusRun;
    focusUntil.reset();
    m_parts.fadeMonster(1.0);
    if (MonsterView* monster = m_parts.monster())
        monster->wake();
    m_parts.react(ShellParts::Reaction::Happy);
    m_parts.buildMenu();
    if (!finished)
        return;
    m_parts.play("Purr");
    // Earned before the card: dismissing it keeps the points.
    m_companion->add(kFocusPoints);
    focusCard();
}

// Choice 0 is the break, 1 another round; an empty choice matches neither and changes nothing.
void DailyShell::focusCard()
{
    const QString text = L("25 dakika bitti, harikaydın! 5 dakika mola verelim mi? 🙆",
                           "25 minutes done, great job! Take a 5 minute break? 🙆");
    const QStringList choices = {L("Mola", "Break"), L("Bir tur daha", "Another round")};
    auto answered = guarded(this, [this](std::optional<int> choice) {
        if (choice == 1) {
            // A period started meanwhile runs on; this answer never ends one.
            if (!focusUntil)
                toggleFocus();
        } else if (choice == 0) {
            (void)m_care->answer(Care::Topic::rest, 0, m_parts.now());
            speak(L("Kalk, biraz esne, su iç. 💧", "Stand up, stretch, drink some water. 💧"), 5);
        }
    });
    m_parts.ask(text, choices, answered);
}

void DailyShell::nap()
{
    if (napping) {
        napping = false;
        // The timer of the nap that was cut short must not wake the monster during a later nap.
        ++m_napRun;
        wakeFromNap();
    } else {
        m_parts.bubble().hide();
        // Off the screen, but not hidden the way a video hides it: the
        // monster's own initiatives wait for the nap, not for that.
        if (MonsterView* monster = m_parts.monster())
            monster->hide();
        napping = true;
        const int run = ++m_napRun;
        m_parts.timers().schedule("nap", kNapMs, 0, this, [this, run] {
            if (!napping || run != m_napRun)
                return;
            napping = false;
            wakeFromNap();
            // The menu built when the nap began still shows it running, so the timer's path builds
            // it again.
            m_parts.buildMenu();
        });
    }
    m_parts.buildMenu();
}

void DailyShell::wakeFromNap()
{
    if (MonsterView* monster = m_parts.monster()) {
        monster->show();
        monster->raise();
        monster->wake();
    }
    m_parts.react(ShellParts::Reaction::Happy);
    speak(m_parts.pick(L(QStringList{"Uyandım! Ne kaçırdım? 😃", "Güzel bir şekerleme oldu."},
                         QStringList{"I'm up! What did I miss? 😃", "That was a nice nap."})),
          5);
}
