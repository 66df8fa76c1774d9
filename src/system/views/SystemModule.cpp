/*
 * Ties the machine page, the strain watch and the quitting of apps into the rest of the program.
 * declare() publishes the services and adds the settings row, hub page and setting observer;
 * launch() adds the steps that store the default and start the watch. Requests to quit, from the
 * page or from a strain bubble, end in confirmQuit() or confirmQuitMany(), which ask the user
 * first and report the memory change later through reliefLater().
 */
#include "system/views/SystemModule.h"

#include "system/RescueTally.h"
#include "system/SystemPages.h"
#include "ui/Accent.h"

#include "base/Lang.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubView.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Opener.h"
#include "platform/Prompter.h"
#include "system/AppCloser.h"
#include "system/DiskScanner.h"
#include "system/QuitTexts.h"
#include "system/SystemMonitor.h"
#include "system/SystemWatch.h"
#include "system/views/MachineView.h"

// Parts is a base class and so is ready before the members, which lets m_closer be built from
// m_basics. The watch is held by reference and must outlive the module.
SystemModule::SystemModule(Parts parts, SystemWatch& watch, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_watch(watch)
    , m_closer(std::make_unique<AppCloser>(m_basics.desktop().windows))
    , m_disk(std::make_unique<DiskScanner>())
{
    m_watch.useWindows(m_basics.desktop().windows);
}

SystemModule::~SystemModule() = default;

void SystemModule::declare()
{
    m_services.publish<SystemModule>(*this);
    m_services.publish<QuitAsker>(*this);
    m_services.publish<SystemWatch>(m_watch);
    m_services.publish<DiskScanner>(*m_disk);
    m_settingsRows.addSettingsRow(SettingsSection::desktop, 50, [](SettingsView& page) {
        return page.toggle(L("Bilgisayar zorlanınca haber ver", "Tell me when my computer struggles"), SystemWatch::enabledSetting);
    });
    // One place for every way the setting can change: the settings row, the page's tick box or
    // storeIfAbsent(). The menu is rebuilt after the watch has been switched.
    m_prefs.observe(SystemWatch::enabledSetting, std::function<void(bool)>([this](bool on) {
        if (on)
            m_watch.start();
        else
            m_watch.stop();
        m_menuRows.buildMenu();
    }));
    m_hubPages.addHubPage({.tab = SystemPages::machine,
                        .title = [] { return L("Bilgisayar", "Computer"); },
                        .symbol = QStringLiteral("◔"),
                        .accent = [] { return Accent::machine(); },
                        .place = {.order = 30},
                        .make = [this](HubView& hub) { return makePage(hub); }});
}

void SystemModule::launch()
{
    // The default is stored at 90, ahead of start() at 100, which reads it to decide whether to
    // watch.
    m_launch.addLaunchStep(90, Steps::storeIfAbsent, [this] { storeIfAbsent(); });
    m_launch.addLaunchStep(100, Steps::systemWatch, [this] { start(); });
}

void SystemModule::storeIfAbsent()
{
    // Just a missing setting becomes true; a stored "off" is a choice of the user and stays.
    if (!SystemWatch::enabledSetting.isStored(m_prefs.settings()))
        m_prefs.set(SystemWatch::enabledSetting, true);
}

void SystemModule::start()
{
    // Set before the watch is started below, so that a first strain finds its handler.
    m_watch.onStrain = guarded(this, [this](double used, std::optional<AppLoad> heaviest) { offerRelief(used, heaviest); });
    if (m_prefs.get(SystemWatch::enabledSetting))
        m_watch.start();
}

// Each page gets a monitor of its own, but the scanner belongs to the module, so its state lasts
// beyond the page. The callbacks capture this, so the module has to outlive the page.
QWidget* SystemModule::makePage(HubView&)
{
    MachineView::Given given;
    given.quit = [this](const RunningApp& app, const QString& name) { confirmQuit(app, name); };
    given.quitMany = [this](const QList<RunningApp>& apps) { confirmQuitMany(apps); };
    // The page's switch stores the setting; the watch follows it above.
    // All of a finding's files in one view of the file manager.
    given.show = [this](const QStringList& paths) { m_basics.opener().revealAll(paths); };
    given.monitor = std::make_unique<SystemMonitor>();
    given.monitor->useWindows(m_basics.desktop().windows);
    given.canQuit = m_closer->available();
    given.disk = m_disk.get();
    given.settings = &m_prefs.settings();
    auto* page = new MachineView(std::move(given));
    page->followMotion(*m_basics.desktop().motion);
    return page;
}

// True means that at least one window was asked to close, not that the app has quit. A missing
// means to close, a refusal in the alert or an app without windows gives false.
bool SystemModule::confirmQuit(const RunningApp& app, const QString& name)
{
    if (!m_closer->available()) {
        m_stage.say(AppCloser::unavailableReason(), 6);
        return false;
    }
    // The prompter's alert comes to the front by itself.
    if (m_basics.prompter().alert(QuitTexts::one(name)) != 1)
        return false;
    // Read before the request goes out, as the starting point for the comparison in reliefLater().
    const double before = SystemWatch::memoryUsed();
    if (m_closer->close(app) == 0) {
        // No window to ask: nothing was sent, so nothing is claimed.
        m_stage.say(QuitTexts::noWindow(name), 6);
        return false;
    }
    // Counted after close() has reached a window, so refused or empty requests do not raise the
    // tally.
    if (RescueTally* tally = m_services.find<RescueTally>())
        tally->rescued();
    reliefLater(before);
    return true;
}

void SystemModule::confirmQuitMany(const QList<RunningApp>& apps)
{
    if (apps.isEmpty())
        return;
    // A group of one gets the single app's wording. Its name may be empty, and "?" then stands in.
    if (apps.size() == 1) {
        confirmQuit(apps.first(), apps.first().name.isEmpty() ? QStringLiteral("?") : apps.first().name);
        return;
    }
    if (!m_closer->available()) {
        m_stage.say(AppCloser::unavailableReason(), 6);
        return;
    }
    QStringList names;
    // Nameless apps are left out of the names but still counted and closed: three apps with one
    // nameless give two names and a count of 3.
    for (const RunningApp& app : apps) {
        if (!app.name.isEmpty())
            names << app.name;
    }
    if (m_basics.prompter().alert(QuitTexts::many(names, int(apps.size()))) != 1)
        return;
    const double before = SystemWatch::memoryUsed();
    // Adds up what close() returns over the group. One app reached is enough to go on; just a
    // total of 0 ends with the message that there was no window.
    int asked = 0;
    for (const RunningApp& app : apps)
        asked += m_closer->close(app);
    if (asked == 0) {
        m_stage.say(QuitTexts::noWindow(names.join(", ")), 6);
        return;
    }
    // One rescue for the whole group.
    if (RescueTally* tally = m_services.find<RescueTally>())
        tally->rescued();
    reliefLater(before);
}

// Apps need time to close and give back their memory, so the second reading waits for
// kReliefDelayMs. The first is captured by value, as the caller has returned by then.
void SystemModule::reliefLater(double before)
{
    m_basics.later(QStringLiteral("quitRelief"), kReliefDelayMs, [this, before] {
        const double after = SystemWatch::memoryUsed();
        m_stage.react(Stage::Reaction::Happy);
        m_stage.quip({QuitTexts::relief(before, after)}, 1.0, 6.0);
    });
}

// Called by the watch under strain. It stays silent during a chat, tour or demo; otherwise it
// shows a remark, or an offer to quit the heaviest app if the relief has one.
void SystemModule::offerRelief(double used, const std::optional<AppLoad>& heaviest)
{
    if (m_busy.any({Busy::chat, Busy::tour, Busy::demo}))
        return;
    // There may be no monster to animate, and the message goes out regardless.
    if (MonsterView* monster = m_stage.monster()) {
        monster->wake();
        monster->showMood(MonsterView::Mood::Surprised, 1.5);
    }
    const SystemWatch::Relief relief = SystemWatch::relief(used, heaviest);
    if (!relief.offersQuit) {
        m_stage.quip({relief.text}, 1.0, relief.seconds);
        return;
    }
    // The offer speaks even while speech bubbles are off or the monster hides.
    m_stage.play(QStringLiteral("Bubble"));
    // relief.app is read just after offersQuit has been checked. The copy is captured by value
    // because the click may come long after this function has returned, and confirmQuit() still
    // asks before closing anything.
    const AppLoad app = *relief.app;
    m_stage.say(relief.text, relief.seconds, guarded(this, [this, app] { confirmQuit(app.app, app.name); }));
}
