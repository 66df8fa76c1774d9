#pragma once

#include "belly/views/BellyCompanion.h"
#include "convert/OutputTally.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"
#include "system/RescueTally.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Care;
class Companion;
class Feeding;
class QAction;
class WeekReportView;
struct WeekReport;

// Daily life in the running program: the companion's level-ups, the first
// run's login item, the once-a-day greeting, the care questions, the
// scheduled jobs and the routine ticks, and the care switch of the menu.
class DailyModule : public QObject,
                    public Module,
                    public BellyCompanion,
                    public OutputTally,
                    public RescueTally,
                    private Takes<Basics, Stage, Prefs, NamedActions, MenuRows, SettingsRows, HubPages, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep jobTimer{"jobTimer"};
        static constexpr LaunchStep lifeTimer{"lifeTimer"};
        static constexpr LaunchStep companionSetup{"companionSetup"};
        static constexpr LaunchStep monsterTickle{"monsterTickle"};
    };

    using Parts = Takes;
    DailyModule(Parts parts, Feeding& belly, QObject* parent = nullptr);
    ~DailyModule() override;

    void declare() override;
    void link() override;
    void launch() override;

    // What the companion counts of its peers: meals, outputs, rescues; and
    // its strip on the belly page.
    void ate(int items, qint64 bytes) override;
    QWidget* strip() override;
    void madeOutput() override;
    void rescued() override;

    // A focus period runs until then; a nap runs.
    std::optional<QDateTime> focusUntil;
    bool napping = false;
    static constexpr int kFocusMs = 1500 * 1000;
    static constexpr int kDimAfterMs = 4500;
    static constexpr int kNapMs = 3600 * 1000;
    static constexpr int kFocusPoints = 10;

    // The program's place when it is an installed build (under /usr or
    // /opt, or an AppImage); none otherwise. Tests hand in their own.
    std::function<std::optional<QString>()> installedProgram;

    // Launch step: level-ups, the login item, the greeting and the care timer.
    void companionSetup();
    void greetIfNewDay();
    void careTick();
    void jobTick();
    void lifeTick();
    void rulesTick();

    // 25 minutes with the monster dimmed and quiet, or the end of them: an
    // early end gives nothing, a finished one points and the break card.
    void toggleFocus();
    void endFocus(bool finished);
    // An hour off the screen, or waking from it.
    void nap();
    void wakeFromNap();
    // The weekly report card: last week's when one is stored, else the
    // running week's; and the running week's.
    void openWeeklyReport();
    void openWeeklyCard();
    // The report card's window, once opened; reused by every opening.
    WeekReportView* reportWindow() const;

    bool loginJustEnabled() const { return m_loginJustEnabled; }
    // The companion's progress and the care check-ins, on the frame's settings.
    Companion& companion() { return *m_companion; }
    Care& care() { return *m_care; }

private:
    // The mouse rubbed the monster: it purrs and laughs, but not in the tour.
    void tickled();
    // The monster says `text`: only while shown and with speech on, after
    // the sound "Bubble".
    void speak(const QString& text, double seconds, std::function<void()> onClick = {});
    void levelUp(int level, const QString& name);
    void registerLoginOnce();
    void askCare();
    void hungry();
    void runDailyRules();
    bool focusing() const;
    bool scripted() const;
    void showReport(const WeekReport& report);
    void focusCard();

    Feeding& m_belly;
    std::unique_ptr<Companion> m_companion;
    std::unique_ptr<Care> m_care;
    bool m_loginJustEnabled = false;
    std::optional<QDateTime> m_lastHunger;
    // Each period and nap has its number: a timer of an ended one does nothing.
    int m_focusRun = 0;
    int m_napRun = 0;
    QPointer<WeekReportView> m_reportWindow;
};
