// DailyModule: the focus period and the nap.

#include "daily/views/DailyModule.h"

#include "base/Lang.h"
#include "daily/Care.h"
#include "daily/Companion.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/MainThread.h"

void DailyModule::toggleFocus()
{
    // The same action ends a running period; ended this way it earns no points and brings no card.
    if (focusUntil) {
        endFocus(false);
        return;
    }
    focusUntil = m_basics.now().addMSecs(kFocusMs);
    // The timers below keep this number. Start, end and start again takes m_focusRun from 1 to 2
    // to 3, so a timer from the first start still holds 1 and does nothing to the new period.
    const int run = ++m_focusRun;
    m_stage.hideCards(false);
    speak(L("25 dakika odak! Ben uyuyorum, seni rahatsız etmem. 😴", "25 minutes of focus! I'll nap and stay quiet. 😴"), 4);
    // Dimming waits 4.5 seconds so that the 4-second farewell is said at full opacity.
    m_basics.timers().schedule("focusDim", kDimAfterMs, 0, this, [this, run] {
        if (focusUntil && run == m_focusRun)
            m_stage.fadeMonster(Stage::kFocusOpacity);
    });
    m_basics.timers().schedule("focus", kFocusMs, 0, this, [this, run] {
        if (focusUntil && run == m_focusRun)
            endFocus(true);
    });
    m_menuRows.buildMenu();
}

void DailyModule::endFocus(bool finished)
{
    // Raised here too, so timers still pending from the ended period no longer match.
    ++m_focusRun;
    focusUntil.reset();
    m_stage.fadeMonster(1.0);
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    m_stage.react(Stage::Reaction::Happy);
    // Follows the reset of focusUntil, so the menu offers a new period again.
    m_menuRows.buildMenu();
    if (!finished)
        return;
    m_stage.play("Purr");
    // Earned before the card: dismissing it keeps the points.
    m_companion->add(kFocusPoints);
    focusCard();
}

void DailyModule::focusCard()
{
    const QString text = L("25 dakika bitti, harikaydın! 5 dakika mola verelim mi? 🙆",
                           "25 minutes done, great job! Take a 5 minute break? 🙆");
    const QStringList choices = {L("Mola", "Break"), L("Bir tur daha", "Another round")};
    auto answered = guarded(this, [this](std::optional<int> choice) {
        // The choice is an index into choices: 0 is the break and 1 another round, while a closed
        // card matches neither and does nothing. A break also counts as an answer to Care's rest
        // question, whose own reply is ignored because a line is spoken here.
        if (choice == 1) {
            // A period started meanwhile runs on; this answer never ends one.
            if (!focusUntil)
                toggleFocus();
        } else if (choice == 0) {
            (void)m_care->answer(Care::Topic::rest, 0, m_basics.now());
            speak(L("Kalk, biraz esne, su iç. 💧", "Stand up, stretch, drink some water. 💧"), 5);
        }
    });
    m_stage.ask(text, choices, answered);
}

void DailyModule::nap()
{
    if (napping) {
        napping = false;
        // Makes the timer of the interrupted nap stale, so it cannot cut a later nap short.
        ++m_napRun;
        wakeFromNap();
    } else {
        m_stage.bubble().hide();
        // Off the screen, but not hidden the way a video hides it: the
        // monster's own initiatives wait for the nap, not for that.
        if (MonsterView* monster = m_stage.monster())
            monster->hide();
        napping = true;
        const int run = ++m_napRun;
        m_basics.timers().schedule("nap", kNapMs, 0, this, [this, run] {
            if (!napping || run != m_napRun)
                return;
            napping = false;
            wakeFromNap();
            // Needed inside the timer, since the rebuild at the end of nap() ran an hour earlier,
            // while the row still had to say "Wake up".
            m_menuRows.buildMenu();
        });
    }
    m_menuRows.buildMenu();
}

void DailyModule::wakeFromNap()
{
    // The nap hid the window, so it is shown and raised before the monster is woken.
    if (MonsterView* monster = m_stage.monster()) {
        monster->show();
        monster->raise();
        monster->wake();
    }
    m_stage.react(Stage::Reaction::Happy);
    speak(m_basics.pick(L(QStringList{"Uyandım! Ne kaçırdım? 😃", "Güzel bir şekerleme oldu."},
                         QStringList{"I'm up! What did I miss? 😃", "That was a nice nap."})),
          5);
}
