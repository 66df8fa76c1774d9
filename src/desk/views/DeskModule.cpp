/*
 * Connects the desktop features to the rest of the program: tidying by rules, the screenshot and
 * Downloads watchers, hiding during videos or screen sharing, and the messy desktop question.
 * declare() publishes the services and registers settings, actions, menu rows, settings rows and
 * the observers that start or stop a watch when its switch changes. link() then looks up another
 * module's service, and launch() adds the start steps in their order. Most decisions read the
 * settings at the moment they are needed, so there is little state to keep in step.
 */
#include "desk/views/DeskModule.h"

#include "desk/AutoRules.h"
#include "desk/DeskActionIds.h"
#include "desk/DeskKeys.h"
#include "desk/DownloadsWatch.h"
#include "desk/FolderRules.h"
#include "desk/PresentMode.h"
#include "desk/ScheduledCleanup.h"
#include "desk/ScreenshotWatcher.h"
#include "desk/VideoWatch.h"
#include "desk/views/CleanupTimeRow.h"
#include "base/Lang.h"
#include "belly/BellyActions.h"
#include "belly/Feeding.h"
#include "belly/Store.h"
#include "convert/Converting.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/KeysModule.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"
#include "privacy/Privacy.h"
#include "ui/MenuTitle.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

// The settings page's section of the automatic rules.
constexpr SettingsSection kRulesSection{"rules"};

// The plan is made from what visibleItems() returns for the desktop under the privacy shield, so
// the rules are offered no other item to move. Settings are read in this call, so a rule picked a
// moment ago already counts.
int tidyByRules(Store& store, const Privacy& shield, const Defaults& settings)
{
    return BellyActions::applyFolderRules(
        FolderRules::tidyPlan(settings, BellyActions::visibleItems(store.desktopDir(), shield)), store);
}

} // namespace

// Only builds the parts. The watchers must exist before declare(), which publishes one of them and
// registers observers that use both.
DeskModule::DeskModule(Parts parts, Feeding& belly, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_belly(belly)
{
    // Where screenshots land is read once: a change counts from the next launch.
    const ScreenshotFolder& folder = *m_basics.desktop().screenshots;
    // The watcher gets the program's clock, so its one-minute freshness test follows
    // m_basics.now(). The callback keeps `this`, which is fine because the module owns the
    // watcher.
    m_screenshots = std::make_unique<ScreenshotWatcher>(folder.folder(), folder.namePrefix(), m_basics.timers(),
                                                        [this] { return m_basics.now(); });
    m_downloads = std::make_unique<DownloadsWatch>(m_basics.timers());

    installScreenParts();
}

// Defined here, where the full types of the watchers are known for deleting them.
DeskModule::~DeskModule() = default;

void DeskModule::declare()
{
    using S = StatusMenu::Section;
    m_services.publish<DeskModule>(*this);
    m_services.publish<TidyRules>(*this);
    m_services.publish<ScreenshotWatcher>(*m_screenshots);
    for (const Setting<bool>* setting : {&DeskKeys::screenshots, &DeskKeys::videoHide, &DeskKeys::presentAuto,
                                         &DeskKeys::sweep})
        m_prefs.declare(*setting);

    // The menu rows further down carry these same ids, which is how a click on a row reaches its
    // setting.
    m_menuRows.addToggle(DeskActionIds::togglePresentAuto, DeskKeys::presentAuto);
    m_menuRows.addToggle(DeskActionIds::toggleSweepReminder, DeskKeys::sweep);
    m_menuRows.addToggle(DeskActionIds::toggleVideoHide, DeskKeys::videoHide);
    m_actions.addAction(DeskActionIds::sweepDownloadsNow, [this](QAction*) { offerDownloadsSweep(false); });
    m_actions.addAction(DeskActionIds::offerDownloadsSweep, [this](QAction*) { offerDownloadsSweep(false); });
    // The weekly reminder asks only about plenty and otherwise stays silent.
    m_actions.addAction(DeskActionIds::remindDownloadsSweep, [this](QAction*) { offerDownloadsSweep(true); });
    m_actions.addAction(DeskActionIds::pickRuleFolder, [this](QAction* item) {
        // The menu entry carries the position of its kind as data. A call without an entry, or
        // with one that has no data, falls back to position 0.
        const FolderRules::PickResult result = FolderRules::pick(m_prefs.settings(), item ? item->data().toInt() : 0,
                                                                     m_basics.prompter());
        // The menu shows each rule's state and offers the removal only while a rule exists, so it
        // has to be rebuilt after a change. A cancelled pick leaves it alone.
        if (result.changed)
            m_menuRows.buildMenu();
        if (!result.line.isEmpty())
            m_stage.quip({result.line}, 1.0, 4.0);
    });
    m_actions.addAction(DeskActionIds::clearRules, [this](QAction*) {
        FolderRules::clearAll(m_prefs.settings());
        m_menuRows.buildMenu();
    });

    m_menuRows.addMenuRow(S::tools, 110, [this](StatusMenu::Builder& menu) {
        menu.toggle(L("Ekran paylaşınca otomatik gizle", "Auto-hide when I share my screen"),
                    DeskActionIds::togglePresentAuto,
                    m_prefs.get(DeskKeys::presentAuto));
    });
    m_menuRows.addMenuRow(S::tools, 200, [](StatusMenu::Builder& menu) {
        menu.item(L("İndirilenler'i temizle…", "Clean up Downloads…"), DeskActionIds::sweepDownloadsNow);
    });
    m_menuRows.addMenuRow(S::tools, 310, [this](StatusMenu::Builder& menu) {
        const Defaults& settings = m_prefs.settings();
        StatusMenu::Builder rules = menu.submenu(L("Klasör kuralları", "Folder rules"), "folderRules");
        // A disabled entry serves as the heading: it can be read but not chosen.
        rules.menu()
            ->addAction(L("Masaüstü toplanırken şunlar şu klasöre gitsin:", "When tidying, send these to a folder:"))
            ->setEnabled(false);
        const QList<FolderRules::Kind>& kinds = FolderRules::kinds();
        // The position in kinds() is stored on each entry and handed to FolderRules::pick() on a
        // click, so both must count the kinds in the same order. An entry is ticked when its kind
        // has a folder.
        for (int i = 0; i < kinds.size(); ++i)
            rules.toggle(MenuTitle::literal(FolderRules::menuTitle(settings, kinds[i])), DeskActionIds::pickRuleFolder,
                         FolderRules::folder(settings, kinds[i].key).has_value())
                ->setData(i);
        if (FolderRules::any(settings)) {
            rules.separator();
            rules.item(L("Bütün kuralları kaldır", "Remove all rules"), DeskActionIds::clearRules);
        }
    });
    m_menuRows.addMenuRow(S::tools, 420, [this](StatusMenu::Builder& menu) {
        menu.toggle(L("Haftalık İndirilenler hatırlatması", "Weekly Downloads reminder"),
                    DeskActionIds::toggleSweepReminder,
                    m_prefs.get(DeskKeys::sweep));
    });
    m_menuRows.addMenuRow(S::tools, 500, [this](StatusMenu::Builder& menu) {
        menu.toggle(L("Video izlerken saklan", "Hide while I watch videos"), DeskActionIds::toggleVideoHide,
                    m_prefs.get(DeskKeys::videoHide));
    });

    // These rows only flip their settings; the observers further down do the starting and
    // stopping, so a change from the menu has the same effect as one made here.
    m_settingsRows.addSettingsRow(SettingsSection::desktop, 10, [](SettingsView& page) {
        return page.toggle(L("Ekran görüntülerini otomatik ye", "Eat screenshots automatically"), DeskKeys::screenshots);
    });
    m_settingsRows.addSettingsRow(SettingsSection::desktop, 20, [](SettingsView& page) {
        return page.toggle(L("İndirilenler klasörünü izle", "Watch the Downloads folder"), DeskKeys::downloads);
    });
    m_settingsRows.addSettingsRow(SettingsSection::desktop, 40, [](SettingsView& page) {
        return page.toggle(L("Video izlerken saklan", "Hide while I watch videos"), DeskKeys::videoHide);
    });
    declareRules();

    m_prefs.observe(DeskKeys::videoHide, std::function<void(bool)>([this](bool on) {
        if (on) {
            // The watch starts in every case. The animation and the words are extras for a mascot
            // that is on screen and allowed to talk.
            m_video->start();
            if (!m_stage.invisible() && m_stage.talkOn() && m_stage.monster()) {
                m_stage.play("Bubble");
                m_stage.say(L("Tamam, video izlerken kenara çekilirim. Video bitince dönerim.",
                              "Okay, I'll step aside while you watch videos and come back after."),
                            5);
            }
            return;
        }
        // Back first, so that the watch's own end is not taken for a video's.
        if (m_stage.invisible())
            m_stage.becomeVisible(false);
        m_video->stop();
    }));
    // start() takes the folder's present content as known, so screenshots made while the switch
    // was off are not eaten when it is turned on again.
    m_prefs.observe(DeskKeys::screenshots, std::function<void(bool)>([this](bool on) {
        if (on)
            m_screenshots->start();
        else
            m_screenshots->stop();
    }));
    m_prefs.observe(DeskKeys::downloads, std::function<void(bool)>([this](bool on) {
        if (on)
            startDownloadsWatch();
        else
            m_downloads->stop();
    }));
    m_prefs.observe(DeskKeys::presentAuto, std::function<void(bool)>([this](bool on) {
        if (on)
            m_present->startAuto();
        else
            m_present->stopAuto();
    }));
    declareScreenParts();
}

void DeskModule::link()
{
    // Looked up here and not in declare(), since the module that publishes it may not have
    // declared its services by then. The pointer is null when there is no converter.
    m_converter = m_services.find<Converting>();
}

// Some steps have a fixed place, others are chained: the video watch after the talk keys, then the
// reset of the auto-hide switch, then the auto-hide itself. The reset must stay ahead of the last
// step, or a first launch would act on the old value of the switch.
void DeskModule::launch()
{
    m_launch.addLaunchStep(160, Steps::nudgeTimer, [this] {
        // The first look comes 20 s after this step, the next ones every 30 minutes (1800000 ms).
        m_basics.timers().schedule("nudge", 20000, 1800000, this, [this] { nudgeIfMessy(); });
    });
    m_launch.addLaunchStep(170, Steps::downloadsWatch, [this] { launchDownloadsWatch(); });
    m_launch.addLaunchStep(LaunchSteps::after(KeysModule::Steps::talkHotKeys), Steps::videoWatch, [this] { launchVideoWatch(); });
    m_launch.addLaunchStep(LaunchSteps::after(Steps::videoWatch), Steps::presentReset, [this] { resetPresentAuto(); });
    m_launch.addLaunchStep(LaunchSteps::after(Steps::presentReset), Steps::presentAuto, [this] { launchPresentAuto(); });
    m_launch.addLaunchStep(280, Steps::screenshotWatcher, [this] { launchScreenshots(); });
}

bool DeskModule::on() const
{
    return FolderRules::anyRuleOn(m_prefs.settings());
}

std::function<int()> DeskModule::sorter() const
{
    // The returned function may be kept for long. It holds its own pointer to the store but only
    // references to the services and preferences, which must outlive it. The privacy service is
    // fetched anew on each run.
    return [store = m_belly.sharedStore(), &services = m_services, &prefs = m_prefs] {
        return tidyByRules(*store, services.get<Privacy>(), prefs.settings());
    };
}

std::function<bool(const QString&)> DeskModule::keeper() const
{
    // Holds a reference to the settings, so each call judges the path by the rules in force at
    // that time, and the settings must outlive the function.
    return [&settings = m_prefs.settings()](const QString& path) { return FolderRules::staysInPlace(settings, path); };
}

DeskAI* DeskModule::ai() const
{
    // Null when no such service is published, so callers have to test the result. It is looked up
    // on each call and not stored.
    return m_services.find<DeskAI>();
}

bool DeskModule::aiReady() const
{
    // Needs the AI switched on, the service present and the service ready, in this order: the
    // middle test keeps ready() from being called on null.
    return m_basics.ai() && ai() && ai()->ready();
}

// Turns the auto-hide switch off a single time. The stored mark makes later launches skip this, so
// a user who switches it on again keeps that choice.
void DeskModule::resetPresentAuto()
{
    Defaults& settings = m_prefs.settings();
    if (!DeskKeys::presentReset.read(settings)) {
        DeskKeys::presentReset.write(settings, true);
        DeskKeys::presentAuto.write(settings, false);
    }
}

void DeskModule::nudgeIfMessy()
{
    // Not over the terms question of a first start.
    if (m_busy.is(Busy::terms))
        return;
    // No value means the desktop gives no reason to ask; the mascot then stays silent until the
    // timer's next run.
    const std::optional<QStringList> items = m_messy.check(m_belly.store().desktopDir(), m_basics.now());
    if (!items)
        return;
    // The mascot may be absent, so it is woken only when there is one; the question is asked
    // either way.
    if (MonsterView* monster = m_stage.monster())
        monster->wake();
    // The alert states the count of this moment, whatever changes meanwhile.
    const QString n = QString::number(items->size());
    m_stage.quip({L("Masaüstünde \\(n) dosya var. Toplayayım mı?", "\\(n) files on the desktop. Want me to tidy up?", {n})},
                 1.0, 9.0, guarded(this, [this, items = *items] { nudgeClicked(items); }));
}

// `items` serves only for the number in the text. eatDesktop() is given no list, so what gets
// eaten is not limited to the files counted here.
void DeskModule::nudgeClicked(const QStringList& items)
{
    const QString n = QString::number(items.size());
    Prompter::Alert alert;
    alert.message = L("Masaüstünü toplayayım mı?", "Tidy up the desktop?");
    if (m_basics.ai())
        alert.informative = L("\\(n) öğe var. Hepsini karnıma alırım; hiçbiri silinmez, istediğin an tükürürüm. Ya da "
                              "önce bakıp klasörlere ayırayım.",
                              "There are \\(n) items. I'll keep them all in my belly; nothing is deleted and I can spit "
                              "them back anytime. Or I can look first and sort them into folders.",
                              {n});
    else
        alert.informative = L("\\(n) öğe var. Hepsini karnıma alırım; hiçbiri silinmez, istediğin an tükürürüm.",
                              "There are \\(n) items. I'll keep them all in my belly; nothing is deleted and I can spit "
                              "them back anytime.",
                              {n});
    alert.buttons << L("Hepsini ye", "Eat them all");
    if (m_basics.ai())
        alert.buttons << L("Akıllıca düzenle", "Sort smartly");
    alert.buttons << L("Vazgeç", "Cancel");
    // Cancel is the last button, so Escape maps to 2 with the AI's button present and to 1 without
    // it.
    alert.escape = int(alert.buttons.size()) - 1;
    // The answer is the button's position. Position 1 is "Sort smartly" with the AI and "Cancel"
    // without it, which is why the AI is tested again before acting on it.
    const int chosen = m_basics.prompter().alert(alert);
    if (chosen == 0) {
        m_belly.eatDesktop();
    } else if (m_basics.ai() && chosen == 1) {
        // Without the chat service the choice does nothing. The chat is opened before the question
        // is sent, so that the plan it asks for appears in view.
        if (DeskAI* chat = ai()) {
            chat->showChat();
            chat->ask(L("Masaüstümü akıllıca düzenle: önce bak, planını söyle, onayımı bekle.",
                        "Sort my desktop smartly: look first, tell me the plan, wait for my OK."),
                      QString());
        }
    }
}




// The automatic rules and the scheduled tidy are only stored here: they read
// their switches when they run.
void DeskModule::declareRules()
{
    // The title is given as a function, so it is worded when the page asks for it and not fixed at
    // registration.
    m_settingsRows.addSettingsSection(kRulesSection, 30, [] { return L("KURALLAR", "RULES"); });
    m_settingsRows.addSettingsRow(kRulesSection, 10, [](SettingsView& page) {
        return page.toggle(L("Ekran görüntüleri her gün Resimler › Ekran Görüntüleri'ne",
                             "Screenshots go to Pictures › Screenshots daily"),
                           AutoRules::screenshotSetting);
    });
    m_settingsRows.addSettingsRow(kRulesSection, 20, [](SettingsView& page) {
        return page.toggle(L("Masaüstündeki yükleyiciler İndirilenler'e", "Desktop installers go to Downloads"),
                           AutoRules::installerSetting);
    });
    m_settingsRows.addSettingsRow(kRulesSection, 30, [](SettingsView& page) {
        return page.toggle(L("Zamanlı temizlik", "Scheduled cleanup"), ScheduledCleanup::onSetting);
    });
    // Stands right below its switch and follows it: cleanupTimeRow() hides the line while the
    // scheduled tidy is off, and the stored times stay as they are.
    m_settingsRows.addSettingsRow(kRulesSection, 40, cleanupTimeRow);
    // The rules by type are set in the Tools menu and have no control on this page, so the note
    // tells the user where to look.
    m_settingsRows.addSettingsRow(kRulesSection, 50, [](SettingsView& page) {
        return page.note(L("Türe göre klasör kuralları Araçlar › Klasör kuralları'nda.",
                           "Folder rules by type are in Tools › Folder rules."),
                         10);
    });
}
