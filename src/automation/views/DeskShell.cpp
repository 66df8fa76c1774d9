/*
 * Connects the desktop watchers and folder rules to the shell's menu, options and settings, and to
 * the belly. The constructor declares the defaults, creates the screenshot and downloads watchers,
 * gives the belly its rule callbacks and registers the actions, the menu state and the option
 * handlers. Later, a menu action stores its switch and then starts or stops what the switch
 * controls. The messy-desktop check runs from a quip through a click to an alert, whose answer
 * goes to the belly or to the AI chat.
 */
#include "automation/views/DeskShell.h"

#include "automation/ClipboardHistory.h"
#include "automation/DeskKeys.h"
#include "automation/DownloadsWatch.h"
#include "automation/FolderRules.h"
#include "automation/PresentMode.h"
#include "automation/ScreenshotWatcher.h"
#include "automation/VideoWatch.h"
#include "base/Features.h"
#include "base/Lang.h"
#include "belly/BellyActions.h"
#include "belly/Store.h"
#include "belly/views/BellyShell.h"
#include "main/views/ShellParts.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"

#include <QAction>

namespace {

// Plans only for the visible items of the store's desktop folder and returns the number
// applyFolderRules gives back.
int tidyByRules(Store& store)
{
    return BellyActions::applyFolderRules(FolderRules::tidyPlan(BellyActions::visibleItems(store.desktopDir())), store);
}

} // namespace

DeskShell::DeskShell(ShellParts& parts, BellyShell& belly, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_belly(belly)
{
    // The menu part below reads four of these switches with the same values as fallbacks, so a
    // changed default has to change in both places.
    m_parts.declareDefaults({{DeskKeys::screenshotsKey, true},
                             {DeskKeys::videoHideKey, true},
                             {DeskKeys::presentAutoKey, false},
                             {DeskKeys::clipboardKey, true},
                             {DeskKeys::sweepKey, true}});

    // Where screenshots land is read once: a change counts from the next launch.
    const ScreenshotFolder& folder = *m_parts.desktop().screenshots;
    // The watcher gets the clock as a function and asks it when needed, so it goes by the same
    // ShellParts time as nudgeIfMessy().
    m_screenshots = std::make_unique<ScreenshotWatcher>(folder.folder(), folder.namePrefix(), m_parts.timers(),
                                                        [this] { return m_parts.now(); });
    m_downloads = std::make_unique<DownloadsWatch>(m_parts.timers());

    // None of these three callbacks captures this object, so the belly can hold them without
    // depending on its lifetime; the second carries its own handle on the store.
    m_belly.tidyRulesOn = [] { return FolderRules::anyRuleOn(); };
    m_belly.tidyByRules = [store = m_belly.sharedStore()] { return tidyByRules(*store); };
    m_belly.keptByRules = [](const QString& path) { return FolderRules::staysInPlace(path); };

    m_parts.addAction("togglePresentAuto", [this](QAction* item) { togglePresentAuto(item); });
    m_parts.addAction("toggleSweepReminder", [this](QAction* item) { toggleSweepReminder(item); });
    m_parts.addAction("toggleVideoHide", [this](QAction* item) { toggleVideoHide(item); });
    m_parts.addAction("sweepDownloadsNow", [this](QAction*) { offerDownloadsSweep(false); });
    m_parts.addAction("pickRuleFolder", [this](QAction* item) {
        // The menu item's data is the number that tells pick() which rule is meant. The two
        // results are handled apart, because a pick that changed nothing may still have a line to
        // say.
        const FolderRules::PickResult result = FolderRules::pick(item->data().toInt(), m_parts.prompter());
        if (result.changed)
            m_parts.buildMenu();
        if (!result.line.isEmpty())
            m_parts.quip({result.line}, 1.0, 4.0);
    });
    m_parts.addAction("clearRules", [this](QAction*) {
        FolderRules::clearAll();
        m_parts.buildMenu();
    });

    // The settings are read each time this runs, not when it is registered, so a menu rebuilt
    // after a change gets the stored state.
    m_parts.addMenuPart([this](StatusMenu::Model& model) {
        const Defaults& settings = m_parts.settings();
        model.presentAuto = settings.boolean(DeskKeys::presentAutoKey, false);
        model.clipboardOn = settings.boolean(DeskKeys::clipboardKey, true);
        model.sweepReminder = settings.boolean(DeskKeys::sweepKey, true);
        model.videoHide = settings.boolean(DeskKeys::videoHideKey, true);
        for (const FolderRules::Kind& kind : FolderRules::kinds())
            model.rules.append({FolderRules::menuTitle(kind), FolderRules::folder(kind.key).has_value()});
        model.anyRule = FolderRules::any();
    });

    // Applies the option without storing it, unlike toggleVideoHide(), and brings the monster back
    // only if it is invisible at that moment.
    m_parts.onOption(DeskKeys::videoHideKey, [this](bool on) {
        if (on) {
            m_video->start();
            return;
        }
        // Back first, so that the watch's own end is not taken for a video's.
        if (m_parts.invisible())
            m_parts.becomeVisible(false);
        m_video->stop();
    });
    m_parts.onOption(DeskKeys::screenshotsKey, [this](bool on) {
        if (on)
            m_screenshots->start();
        else
            m_screenshots->stop();
    });
    // Turning on goes through startDownloadsWatch() instead of a bare start(), so that the watch
    // begins from what the folder holds at that moment.
    m_parts.onOption(DeskKeys::downloadsKey, [this](bool on) {
        if (on)
            startDownloadsWatch();
        else
            m_downloads->stop();
    });
    installScreenParts();
}

// Defined here because the header only forward-declares the watchers, and unique_ptr needs their
// complete types to delete them.
DeskShell::~DeskShell() = default;

bool DeskShell::aiReady() const
{
    // An empty std::function throws when called, so it is tested first, and an unset callback
    // reads as not ready.
    return Features::ai && ai.ready && ai.ready();
}

// presentResetKey remembers that the switch-off has happened: the first call turns automatic
// present mode off even if it was stored as on, and later calls leave the user's choice alone.
void DeskShell::resetPresentAuto()
{
    Defaults& settings = m_parts.settings();
    if (!settings.boolean(DeskKeys::presentResetKey, false)) {
        settings.set(DeskKeys::presentResetKey, true);
        settings.set(DeskKeys::presentAutoKey, false);
    }
}

void DeskShell::nudgeIfMessy()
{
    // No value means there is nothing to say now, and the monster is then not woken either.
    const std::optional<QStringList> items = m_messy.check(m_belly.store().desktopDir(), m_parts.now());
    if (!items)
        return;
    if (MonsterView* monster = m_parts.monster())
        monster->wake();
    // The alert states the count of this moment, whatever changes meanwhile.
    const QString n = QString::number(items->size());
    // The list is copied into the click callback, since the local one is gone by the time the user
    // clicks. The alert opens only on that click.
    m_parts.quip({L("Masaüstünde \\(n) dosya var. Toplayayım mı?", "\\(n) files on the desktop. Want me to tidy up?", {n})},
                 1.0, 9.0, guarded(this, [this, items = *items] { nudgeClicked(items); }));
}

void DeskShell::nudgeClicked(const QStringList& items)
{
    // The list serves only for this count in the text; eatDesktop() is not given it.
    const QString n = QString::number(items.size());
    Prompter::Alert alert;
    alert.message = L("Masaüstünü toplayayım mı?", "Tidy up the desktop?");
    if (Features::ai)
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
    // The order of adding fixes the indices tested below. With the AI, 0 eats, 1 sorts and 2
    // cancels; without it, 1 is cancel, which is why the test for 1 asks Features::ai again.
    alert.buttons << L("Hepsini ye", "Eat them all");
    if (Features::ai)
        alert.buttons << L("Akıllıca düzenle", "Sort smartly");
    alert.buttons << L("Vazgeç", "Cancel");
    // Escape means the last button, cancel: index 2 of three buttons, or 1 of two.
    alert.escape = int(alert.buttons.size()) - 1;
    const int chosen = m_parts.prompter().alert(alert);
    if (chosen == 0) {
        m_belly.eatDesktop();
    } else if (Features::ai && chosen == 1) {
        if (ai.showChat)
            ai.showChat();
        if (ai.ask)
            ai.ask(L("Masaüstümü akıllıca düzenle: önce bak, planını söyle, onayımı bekle.",
                     "Sort my desktop smartly: look first, tell me the plan, wait for my OK."));
    }
}

// Qt flips a checkable item before it reports the choice, so the item's
// state now is the opposite of the check mark the user saw.
void DeskShell::togglePresentAuto(QAction* item)
{
    // The choice is stored first, then applied, and the menu is rebuilt last so that it shows the
    // stored value.
    const bool on = item->isChecked();
    m_parts.settings().set(DeskKeys::presentAutoKey, on);
    if (on)
        m_present->startAuto();
    else
        m_present->stopAuto();
    m_parts.buildMenu();
}

void DeskShell::toggleSweepReminder(QAction* item)
{
    // Only the stored switch changes; no watcher has to be started or stopped for it.
    m_parts.settings().set(DeskKeys::sweepKey, item->isChecked());
    m_parts.buildMenu();
}

void DeskShell::toggleVideoHide(QAction* item)
{
    const bool on = item->isChecked();
    m_parts.settings().set(DeskKeys::videoHideKey, on);
    if (!on) {
        // Back first, so that the watch's own end is not taken for a video's.
        m_parts.becomeVisible(false);
        m_video->stop();
        return;
    }
    m_video->start();
    // The promise is spoken only when talk is on and the monster exists and is not hidden; the
    // watch has started either way.
    if (!m_parts.invisible() && m_parts.talkOn() && m_parts.monster()) {
        m_parts.play("Bubble");
        m_parts.say(L("Tamam, video izlerken kenara çekilirim. Video bitince dönerim.",
                      "Okay, I'll step aside while you watch videos and come back after."),
                    5);
    }
}
