#pragma once

#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"
#include "system/AppLoad.h"
#include "system/QuitAsker.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppCloser;
class DiskScanner;
class HubView;
class SystemWatch;

// Machine health in the running program: the strain watch, started when
// its setting is on and switched from the settings page or the machine
// page; the monster's offer when the machine is strained; the machine page
// of the hub; and the dialogs every request to quit an app goes through.
class SystemModule : public QObject,
                     public Module,
                     public QuitAsker,
                     private Takes<Basics, Stage, Prefs, MenuRows, SettingsRows, HubPages, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep storeIfAbsent{"storeIfAbsent"};
        static constexpr LaunchStep systemWatch{"systemWatch"};
    };

    using Parts = Takes;
    SystemModule(Parts parts, SystemWatch& watch, QObject* parent = nullptr);
    ~SystemModule() override;

    void declare() override;
    void launch() override;

    // Launch steps.
    void storeIfAbsent(); // "sistemIzle" true, once
    void start();         // when its setting is on
    QWidget* makePage(HubView& hub);

    // Asks before quitting `app` normally (a close request to its windows,
    // never a signal); true when the request went out.
    bool confirmQuit(const RunningApp& app, const QString& name) override;
    // The same for several apps: one question for all of them.
    void confirmQuitMany(const QList<RunningApp>& apps);
    // The strain alert: a surprised monster, a tip, or an offer to quit the
    // heaviest app; silent while a chat request, the guided tour or a demo
    // film runs.
    void offerRelief(double used, const std::optional<AppLoad>& heaviest);

    // Seconds until the memory relief is told after a quit.
    static constexpr int kReliefDelayMs = 6000;

private:
    void reliefLater(double before);

    SystemWatch& m_watch;
    std::unique_ptr<AppCloser> m_closer;
    // The free-up-space scan outlives the page, and is published for others.
    std::unique_ptr<DiskScanner> m_disk;
};
