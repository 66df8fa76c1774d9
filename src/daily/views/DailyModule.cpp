/*
 * Runs the monster's daily behaviour from timers, menu actions and calls by other modules.
 * declare() publishes the services and registers actions, busy states, menu and settings rows;
 * launch() adds the steps that later start the timers and hook up the monster. A tick checks what
 * the program is busy with, lets Care, Jobs or Routine decide what is due, and acts through the
 * stage, the belly or the AI. Jobs, summaries and tidying are marked as done before they start, so
 * a failure is not repeated at the next tick. The marks, the companion and the care state share
 * one settings store.
 */
#include "daily/views/DailyModule.h"

#include "desk/AutoRules.h"
#include "desk/DeskActionIds.h"
#include "desk/ScheduledCleanup.h"
#include "base/Blanks.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "base/Plural.h"
#include "belly/BellyActions.h"
#include "belly/Feeding.h"
#include "belly/Store.h"
#include "daily/Care.h"
#include "daily/Companion.h"
#include "daily/DailyActionIds.h"
#include "daily/DailyAI.h"
#include "daily/DailyKeys.h"
#include "daily/Days.h"
#include "daily/Greeting.h"
#include "daily/Jobs.h"
#include "daily/Routine.h"
#include "daily/views/CompanionStrip.h"
#include "daily/views/WeekReportView.h"
#include "daily/WeekReport.h"
#include "frame/Busy.h"
#include "frame/LaunchDefaults.h"
#include "frame/LoginItem.h"
#include "frame/Services.h"
#include "frame/FrameActionIds.h"
#include "frame/FrameLaunchSteps.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "privacy/Privacy.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>

#include <utility>

namespace {

// The Desktop's entries without hidden ones; none when it cannot be read.
std::optional<int> desktopItems(const QString& folder)
{
    const QFileInfo info(folder);
    // An empty folder gives 0 and an unreadable one gives no value, so the greeting can tell the
    // two apart.
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    int count = 0;
    // QDir::System also lists entries such as broken links, which AllEntries alone leaves out.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (!entry.isHidden() && !Store::isHidden(entry.absoluteFilePath()))
            ++count;
    return count;
}

} // namespace

DailyModule::DailyModule(Parts parts, Feeding& belly, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_belly(belly)
    , m_companion(std::make_unique<Companion>(m_prefs.settings()))
    , m_care(std::make_unique<Care>(m_prefs.settings()))
{
    // The companion takes its time from the same clock as the ticks here, so both agree on what
    // day it is.
    m_companion->setClock([this] { return m_basics.now(); });
    m_companion->openReport = guarded(this, [this](const WeekReport& report) { showReport(report); });
    // Inside an AppImage the running file lies in a temporary mount, so the image's own path,
    // which its runtime puts in APPIMAGE, is handed over as well.
    installedProgram = [] {
        return LoginItem::installedProgram(QCoreApplication::applicationFilePath(), qEnvironmentVariable("APPIMAGE"));
    };
}

void DailyModule::declare()
{
    // Published by reference: this module stays the owner of both objects.
    m_services.publish<Companion>(*m_companion);
    m_services.publish<Care>(*m_care);
    m_services.publish<BellyCompanion>(*this);
    m_services.publish<OutputTally>(*this);
    m_services.publish<RescueTally>(*this);
    using S = StatusMenu::Section;
    m_prefs.declare(DailyKeys::care);
    // From the menu an open question closes at once; switched off anywhere
    // else (the settings page), it goes with its animation.
    m_menuRows.addToggle(DailyActionIds::toggleCare, DailyKeys::care, [this](bool on) {
        if (!on)
            m_stage.hideCards(false);
    });
    m_actions.addAction(DailyActionIds::toggleFocus, [this](QAction*) { toggleFocus(); });
    m_actions.addAction(DailyActionIds::endFocus, [this](QAction*) { endFocus(false); });
    m_actions.addAction(DailyActionIds::nap, [this](QAction*) { nap(); });
    m_actions.addAction(DailyActionIds::wakeFromNap, [this](QAction*) { wakeFromNap(); });
    m_actions.addAction(DailyActionIds::openWeeklyReport, [this](QAction*) { openWeeklyReport(); });
    m_actions.addAction(DailyActionIds::openWeeklyCard, [this](QAction*) { openWeeklyCard(); });
    m_actions.addAction(DailyActionIds::greetIfNewDay, [this](QAction*) { greetIfNewDay(); });
    m_actions.addAction(DailyActionIds::careTick, [this](QAction*) { careTick(); });
    // Registered as questions, not as stored states: they are evaluated when somebody asks, so
    // starting or ending a focus period or a nap needs no further notice to Busy.
    m_busy.add(Busy::focus, [this] { return focusing(); });
    m_busy.add(Busy::nap, [this] { return napping; });

    // The label is chosen while the menu is being built, which is why the focus code calls
    // buildMenu() after each start and end. The nap row below depends on the same call.
    m_menuRows.addMenuRow(S::tools, 400, [this](StatusMenu::Builder& menu) {
        menu.item(focusing() ? L("Odağı bitir", "End focus") : L("Odak: 25 dakika", "Focus: 25 minutes"),
                  DailyActionIds::toggleFocus);
        menu.item(L("Haftalık karne", "Weekly report"), DailyActionIds::openWeeklyReport);
    });
    m_menuRows.addMenuRow(S::tools, 510, [this](StatusMenu::Builder& menu) {
        menu.toggle(L("Halimi hatırımı sor", "Check in on me"),
                    DailyActionIds::toggleCare, m_prefs.get(DailyKeys::care));
    });
    m_menuRows.addMenuRow(S::foot, 10, [this](StatusMenu::Builder& menu) {
        menu.item(napping ? L("Uyandır", "Wake up") : L("1 saat uyut", "Nap for 1 hour"), DailyActionIds::nap);
    });
    m_settingsRows.addSettingsRow(SettingsSection::general, 60, [](SettingsView& page) {
        return page.toggle(L("Halimi hatırımı sorsun", "Check in on me now and then"), DailyKeys::care);
    });
    // Reacts to the setting itself, so a change made on the settings page gets its spoken answer
    // too.
    m_prefs.observe(DailyKeys::care, std::function<void(bool)>([this](bool on) {
        if (on) {
            speak(L("Arada bir halini hatırını soracağım. 💜", "I'll check in on you now and then. 💜"), 5);
            return;
        }
        m_stage.hideCards(true);
        speak(L("Tamam, artık sormam.", "Okay, I'll stop asking."), 4);
    }));
}

void DailyModule::link()
{
}

void DailyModule::ate(int items, qint64 bytes)
{
    m_companion->ate(items, bytes);
}

QWidget* DailyModule::strip()
{
    // Made without a parent, so whoever places the strip must take it over. It keeps a reference
    // to the companion and must not be used after this module is gone.
    return new CompanionStrip(*m_companion);
}

void DailyModule::madeOutput()
{
    m_companion->madeOutput();
}

void DailyModule::rescued()
{
    m_companion->rescued();
}

// Nothing starts here directly: each step is only registered and does its work when the launch
// sequence reaches it.
void DailyModule::launch()
{
    m_launch.addLaunchStep(190, Steps::jobTimer, [this] {
        m_basics.timers().schedule("jobs", 60000, 60000, this, [this] {
            // Scheduled jobs need the AI, while tidying and folder rules work without it and so
            // run on every tick.
            if (m_basics.ai())
                jobTick();
            rulesTick();
        });
    });
    m_launch.addLaunchStep(200, Steps::lifeTimer, [this] {
        m_basics.timers().schedule("life", 600000, 600000, this, [this] { lifeTick(); });
    });
    m_launch.addLaunchStep(210, Steps::companionSetup, [this] { companionSetup(); });
    // Placed after the step for the monster's window because the handler is attached to the
    // monster itself. Without a monster nothing is attached.
    m_launch.addLaunchStep(LaunchSteps::after(FrameLaunchSteps::monsterWindow), Steps::monsterTickle, [this] {
        if (MonsterView* monster = m_stage.monster())
            monster->onTickle = guarded(this, [this] { tickled(); });
    });
}

void DailyModule::tickled()
{
    if (m_busy.is(Busy::tour))
        return;
    // Purrs even while the monster is hidden.
    m_stage.play("Purr");
    m_stage.quip(L(QStringList{"Hahaha yapma! Gıdıklanıyorum!", "Hihihi, orası olmaz!",
                               "Dur dur, gülmekten patlayacağım!", "Ahaha, tamam tamam, pes!"},
                   QStringList{"Hahaha stop! That tickles!", "Hihihi, not there!", "Stop, I'm gonna burst laughing!",
                               "Ahaha, okay okay, I give up!"}),
                 1.0, 3.0);
}

// The companion's callbacks capture this module, so they are cut before its members are destroyed.
// The report window has no parent and is deleted here; the QPointer is null when it was never
// opened or is already gone, and deleting null does nothing.
DailyModule::~DailyModule()
{
    m_companion->setClock({});
    m_companion->onLevelUp = nullptr;
    m_companion->openReport = nullptr;
    m_services.withdraw<BellyCompanion>(*this);
    m_services.withdraw<OutputTally>(*this);
    m_services.withdraw<RescueTally>(*this);
    delete m_reportWindow;
}

bool DailyModule::focusing() const
{
    return focusUntil.has_value();
}

bool DailyModule::scripted() const
{
    // A start whose terms are not accepted yet is held back the same way.
    return m_busy.any({Busy::tour, Busy::demo, Busy::terms});
}

// A line that cannot be said now is dropped, not kept for later, and its onClick is dropped with
// it. Callers get no sign of this, so nothing essential may depend on the bubble being shown.
void DailyModule::speak(const QString& text, double seconds, std::function<void()> onClick)
{
    if (m_stage.invisible() || !m_stage.talkOn() || !m_stage.monster())
        return;
    m_stage.play("Bubble");
    m_stage.say(text, seconds, std::move(onClick));
}

// ---------------------------------------------------------------- launch

void DailyModule::companionSetup()
{
    // Set only in this step: a level reached earlier finds no handler and is not celebrated.
    m_companion->onLevelUp = guarded(this, [this](int level, const QString& name) { levelUp(level, name); });
    // Must precede the greeting, which mentions a login item that was just enabled.
    registerLoginOnce();
    m_basics.later("dailyGreeting", 7000, [this] { greetIfNewDay(); });
    m_basics.timers().schedule("care", 60000, 60000, this, [this] { careTick(); });
    // A computer left on overnight gets no new launch, so waking triggers the greeting as well:
    // suspended on Monday evening and woken on Tuesday, it greets four seconds later. A second
    // wake on Tuesday finds no new day and stays silent. Where the desktop offers no wake signal,
    // only the launch greets.
    if (const std::shared_ptr<SystemWake>& wake = m_basics.desktop().wake)
        wake->watch(this, [this] { m_basics.later("wakeGreeting", 4000, [this] { greetIfNewDay(); }); });
}

void DailyModule::levelUp(int level, const QString& name)
{
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    m_stage.react(Stage::Reaction::Happy);
    m_stage.play("Purr");
    // The values are a plain list, name before level, in the order in which the placeholders stand
    // in both texts.
    speak(L("Büyüdüm! Artık \\(name) oldum, seviye \\(level). 🎉", "I grew! I'm \\(name) now, level \\(level). 🎉",
            {name, QString::number(level)}),
          7);
}

void DailyModule::registerLoginOnce()
{
    Defaults& settings = m_prefs.settings();
    const std::optional<QString> program = installedProgram ? installedProgram() : std::nullopt;
    // A program that is not installed leaves the flag unwritten, so an installed build using the
    // same settings still gets its one attempt.
    if (!program || DailyKeys::loginSet.read(settings))
        return;
    // Written before the attempt, so this happens once whatever the result. Someone who later
    // switches the login item off does not find it switched on again at the next launch.
    DailyKeys::loginSet.write(settings, true);
    if (LoginItem::enabled())
        return;
    // A failure only means no note in the greeting.
    (void)LoginItem::setEnabled(true, *program);
    // Read back from the system instead of taken from the call's result, so the greeting claims
    // only what really holds.
    m_loginJustEnabled = LoginItem::enabled();
    m_menuRows.buildMenu();
}

// ---------------------------------------------------------------- the daily greeting

void DailyModule::greetIfNewDay()
{
    // The day's check-in waits for a later call.
    if (scripted() || napping)
        return;
    Companion& companion = *m_companion;
    // Comes after the guard, so a tour or nap does not use up the day, and before the streak and
    // freeze are read, so the greeting uses their values after the check-in.
    const Companion::CheckIn checkIn = companion.checkIn();
    if (!checkIn.newDay)
        return;

    const Defaults& settings = m_prefs.settings();
    const QDateTime now = m_basics.now();
    Greeting::Facts facts;
    facts.missed = checkIn.missed;
    facts.hour = Days::hour(now);
    // Blanks and tabs go; line breaks are part of the name as stored.
    facts.userName = Blanks::trim(Monster::boundedName(Blanks::trim(LaunchDefaults::userName.read(settings))));
    facts.freezeUsed = companion.freezeUsed();
    facts.streak = companion.streak();
    facts.ai = m_basics.ai();
    facts.todaysJobs = Jobs::today(Jobs::load(settings), now);
    facts.morningSummary = DailyKeys::morning.read(settings);
    facts.desktopItems = desktopItems(m_belly.store().desktopDir());
    facts.bellyFiles = int(m_belly.store().files().size());
    facts.careOn = DailyKeys::care.read(settings);
    facts.morningLine = m_care->morningLine(now);
    // Reads the note and clears it in one step, so only one greeting carries it.
    facts.loginJustEnabled = std::exchange(m_loginJustEnabled, false);
    const Greeting::Text greeting = Greeting::compose(facts);

    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    m_stage.react(Stage::Reaction::Happy);
    m_stage.play("Purr");
    // Only the flag is captured, by value: the greeting is a local that is gone by the time of a
    // click. The click follows what the text offered, either eating the desktop or toggling the
    // belly.
    speak(greeting.text, 12, [this, desktop = greeting.desktop] {
        if (desktop)
            m_belly.eatDesktop();
        else
            m_actions.run(FrameActionIds::toggleBelly);
    });

    // The reminder needs a stored report as well as the pending mark. At 14 seconds it comes after
    // the greeting, whose bubble lasts 12, so it does not cut that short.
    if (companion.reportPending() && companion.lastWeek())
        m_basics.later("reportReminder", 14000, [this] {
            speak(L("Geçen haftanın karnesi hazır! Bakmak ister misin? 📊", "Last week's report is ready! Want to see it? 📊"),
                  10, [this] { m_companion->showReport(false); });
        });
}

// ---------------------------------------------------------------- care questions

void DailyModule::careTick()
{
    const std::shared_ptr<IdleTime>& idleTime = m_basics.desktop().idle;
    // A session that does not tell counts as one in use.
    const double idle = idleTime ? idleTime->seconds().value_or(0.0) : 0.0;
    // Runs before the checks below, so Care learns of every minute, including those in which no
    // question may be asked.
    m_care->tickMinute(idle);

    const bool hubShown = m_hubPages.popover() && m_hubPages.popover()->isShown();
    // A blocked minute costs nothing: no question is picked or marked, and the next tick tries
    // again a minute later.
    if (!m_prefs.get(DailyKeys::care) || m_stage.invisible() || focusing() || !Care::userIsHere(idle) || scripted()
        || napping || hubShown
        || m_busy.any({Busy::present, Busy::listening, Busy::chat, Busy::card, Busy::convert, Busy::speaking}))
        return;
    askCare();
}

void DailyModule::askCare()
{
    const QDateTime now = m_basics.now();
    const std::optional<Care::Question> question = m_care->next(now);
    if (!question)
        return;
    // Marked before the question appears, so one that is ignored or closed still counts as asked
    // and does not return at the next tick.
    m_care->didAsk(question->topic, now);
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    m_stage.react(Stage::Reaction::Happy);
    m_stage.play("Bubble");
    // Clears any spoken line first, so it does not stand beside the question.
    m_stage.bubble().hide();
    m_stage.ask(question->text, question->choices,
                   guarded(this, [this, topic = question->topic](std::optional<int> choice) {
                       // A question closed without an answer arrives as an empty choice and is
                       // passed on too, so Care can record it. No reply means the monster stays
                       // silent.
                       const std::optional<QString> reply = m_care->answer(topic, choice, m_basics.now());
                       if (!reply)
                           return;
                       m_stage.react(Stage::Reaction::Happy);
                       speak(*reply, 6);
                   }));
}


// ---------------------------------------------------------------- scheduled jobs

void DailyModule::jobTick()
{
    // Looked up on every tick because the AI service may be absent. When it is missing, not ready
    // or occupied, the tick ends before any job is marked, so a due job stays due.
    DailyAI* ai = m_services.find<DailyAI>();
    if (!ai || !ai->ready() || m_busy.any({Busy::chat, Busy::demo}) || ai->chatPending())
        return;
    Defaults& settings = m_prefs.settings();
    const QDateTime now = m_basics.now();
    QList<Job> jobs = Jobs::load(settings);
    // One job for each tick: of two jobs due at 09:00 the first starts now, and the second waits
    // for a later tick on which the AI is free again.
    const std::optional<int> due = Jobs::firstDue(jobs, now);
    if (!due)
        return;
    // Marked before asking: a request that fails is not repeated today.
    jobs[*due].lastRun = Days::string(now);
    Jobs::store(settings, jobs);
    const Job job = jobs[*due];
    ai->log("ZAMANLI IS basladi: " + job.name);
    // Counted at the start, whatever the request brings.
    m_companion->ranJob();
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    speak(L("\"\\(name)\" işinin saati geldi, yapıyorum.", "Time for \"\\(name)\". On it.", {job.name}), 5);
    ai->ask(Jobs::request(job));
}

// ---------------------------------------------------------------- routine ticks

void DailyModule::lifeTick()
{
    if (m_busy.is(Busy::terms))
        return;
    Defaults& settings = m_prefs.settings();
    const QDateTime now = m_basics.now();
    Routine::LifeFacts facts;
    DailyAI* ai = m_services.find<DailyAI>();
    facts.aiReady = ai && ai->ready();
    facts.chatBusy = m_busy.is(Busy::chat);
    facts.focus = focusing();
    facts.presentMode = m_busy.is(Busy::present);
    facts.hidden = m_stage.invisible();
    facts.cardShown = m_busy.is(Busy::card);
    // Asks whether the reminder has a handler, so that Routine can avoid choosing one that nobody
    // would carry out.
    facts.canOfferSweep = m_actions.handles(DeskActionIds::remindDownloadsSweep);
    facts.lastHunger = m_lastHunger;
    // Routine picks a single outcome, so one tick never brings both a summary and a reminder.
    switch (Routine::lifeTick(now, settings, facts)) {
    case Routine::Life::summary:
        // Stored before the request, as with jobs: a summary that fails is not asked for again at
        // the next tick.
        DailyKeys::lastSummary.write(settings, Days::string(now));
        if (ai)
            ai->ask(Routine::summaryRequest());
        break;
    case Routine::Life::downloadsReminder:
        m_actions.run(DeskActionIds::remindDownloadsSweep);
        break;
    case Routine::Life::hunger:
        // Kept in memory only, so after a restart hunger starts with no earlier time.
        m_lastHunger = now;
        hungry();
        break;
    case Routine::Life::nothing:
        break;
    }
}

void DailyModule::hungry()
{
    if (MonsterView* monster = m_stage.monster()) {
        monster->wake();
        monster->showMood(MonsterView::Mood::Sad, 7);
        monster->openMouthBriefly();
    }
    m_stage.play("Purr");
    m_stage.quip(Routine::hungerLines(), 1.0, 6);
}

void DailyModule::rulesTick()
{
    Defaults& settings = m_prefs.settings();
    const QDateTime now = m_basics.now();
    // Narrower than the checks in careTick(): an open chat or card is not counted as busy here.
    // The tour, demo and terms states are handed to Routine separately.
    const bool busy = m_busy.is(Busy::present) || m_stage.invisible() || focusing() || napping;
    switch (Routine::rulesTick(now, settings, scripted(), busy)) {
    case Routine::Rules::scheduledTidy:
        // Marked at once because the tidying itself starts only 1.5 seconds later and nothing here
        // waits for its result.
        ScheduledCleanup::markRan(settings, now);
        if (MonsterView* monster = m_stage.monster())
            monster->wake();
        speak(L("Saat geldi, masaüstünü topluyorum! Geri istersen karnımdayım.",
                "It's time, tidying your desktop! Want anything back? It's in my belly."),
              6);
        // The short delay lets the announcement appear before the files start to vanish from the
        // desktop.
        m_basics.later("scheduledTidy", 1500, [this] { m_belly.eatDesktop(); });
        break;
    case Routine::Rules::dailyRules:
        // The day counts even when nothing moves.
        Routine::storeDate(settings, DailyKeys::rulesLast, now);
        runDailyRules();
        break;
    case Routine::Rules::nothing:
        break;
    }
}

// Plans and moves files on a pool thread, since both touch the disk and would otherwise stall the
// interface. The count travels back through onMain(), because the bubble may be used on the main
// thread only.
void DailyModule::runDailyRules()
{
    const std::shared_ptr<Store> store = m_belly.sharedStore();
    const QString desktop = store->desktopDir();
    auto done = guarded(this, [this](int moved) {
        const QStringList values{QString::number(moved)};
        // With nothing moved the monster says nothing. The Turkish texts are identical because the
        // noun stays singular after a number; only English differs between 1 and more.
        if (moved >= 1)
            speak(Plural::pick(moved,
                               L("\\(n) dosyayı kurallarına göre yerine koydum. ✨",
                                 "Put \\(n) file where your rules say. ✨", values),
                               L("\\(n) dosyayı kurallarına göre yerine koydum. ✨",
                                 "Put \\(n) files where your rules say. ✨", values)),
                  5);
    });
    const Privacy& shield = m_services.get<Privacy>();
    // The shared pointer keeps the store alive until the task ends. The privacy object and the
    // settings are captured by reference, so both must outlive the task.
    QThreadPool::globalInstance()->start([store, desktop, done, &shield, &settings = m_prefs.settings()] {
        const int moved = BellyActions::applyFolderRules(
            AutoRules::plan(BellyActions::visibleItems(desktop, shield), settings), *store);
        onMain([done, moved] { done(moved); });
    });
}

// ---------------------------------------------------------------- the weekly report card

void DailyModule::openWeeklyReport()
{
    // The argument is true for the running week, so it is passed only when no last week is stored.
    m_companion->showReport(!m_companion->lastWeek().has_value());
}

WeekReportView* DailyModule::reportWindow() const
{
    return m_reportWindow;
}

void DailyModule::openWeeklyCard()
{
    m_companion->showReport(true);
}

void DailyModule::showReport(const WeekReport& report)
{
    // Also makes a new window when an earlier one was deleted, since the QPointer is null again
    // then.
    if (!m_reportWindow)
        m_reportWindow = new WeekReportView(m_basics.sharedOpener(), m_basics.desktop().clipboard);
    WeekReportView* window = m_reportWindow;
    // Filled before it is measured below, because the content may change the window's size.
    window->setReport(report);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred within the area left free by panels. For a free area of 1920 by 1040 at the
        // origin and a frame of 400 by 600, the top left corner lands at 760, 220.
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    // The window may already be open behind others, where show() alone would change nothing.
    window->raise();
    window->activateWindow();
}
