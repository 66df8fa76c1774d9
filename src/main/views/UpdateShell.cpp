/*
 * Connects the updater to the menu, the settings page and the monster's bubble. Declaring
 * registers two actions, a menu row and a settings button; launching adds a step that later starts
 * the updater. The release the updater holds is the shared state: the row, the button's label and
 * the button's action each ask for it when they run, so none keeps a copy that could go stale.
 */
#include "main/views/UpdateShell.h"

#include "base/Lang.h"
#include "main/ShellActionIds.h"
#include "main/Updater.h"
#include "main/views/Basics.h"
#include "main/views/LaunchSteps.h"
#include "main/views/MenuRows.h"
#include "main/views/NamedActions.h"
#include "main/views/SettingsRows.h"
#include "main/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"

UpdateShell::UpdateShell(Parts parts, Updater& updater, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_updater(updater)
{
}

void UpdateShell::declare()
{
    m_actions.addAction(ShellActionIds::downloadUpdate, [this](QAction*) { m_updater.install(); });
    // Without a release it returns before adding anything, so no stray separator is left at the
    // head of the menu. With version "2.0" the title ends in " (2.0)".
    m_menuRows.addMenuRow(StatusMenu::Section::head, 10, [this](StatusMenu::Builder& menu) {
        const auto& release = m_updater.available();
        if (!release)
            return;
        QString title = L("⬆︎ Yeni sürümü indir", "⬆︎ Download new version");
        if (!release->version.isEmpty())
            title += " (" + release->version + ")";
        menu.item(title, ShellActionIds::downloadUpdate);
        menu.separator();
    });
    m_settingsRows.addSettingsButton(
        SettingsSection::about, 50,
        [this] {
            return m_updater.available() ? L("Yeni sürümü yükle", "Install new version")
                                                 : L("Güncelleme var mı?", "Check for updates");
        },
        ShellActionIds::update);
    // Asks the same question as the button's label, so a known release is installed at once, and
    // only otherwise is a check made, whose result goes to updateAnswer().
    m_actions.addAction(ShellActionIds::update, [this](QAction*) {
        if (m_updater.available()) {
            m_updater.install();
            return;
        }
        m_updater.check(guarded(this, [this](Updater::CheckResult result) { updateAnswer(int(result)); }));
    });
}

void UpdateShell::launch()
{
    m_launch.addLaunchStep(125, LaunchStep(), [this] { start(); });
}

// The prompter, the opener and the callback are all set before updater.start(), so a release found
// right after the start already has everything it needs.
void UpdateShell::start()
{
    Updater& updater = m_updater;
    updater.setPrompter(&m_basics.prompter());
    updater.setOpener(&m_basics.opener());
    updater.onFound = guarded(this, [this](const Updater::Release&) {
        // Rebuilt before the monster is looked up, so the download row appears even when there is
        // no monster to announce it, and it is there by the time the bubble points to it.
        m_menuRows.buildMenu();
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        monster->wake();
        m_stage.say(L("Yeni sürümüm çıktı! Menüden \"Yeni sürümü indir\"e bas.",
                      "A new version of me is out! Click \"Download new version\" in the menu."),
                    8, [this] { m_updater.install(); });
    });
    updater.start();
}

// Handles the outcome of a check the user asked for. A found release goes straight to installing,
// with no alert; the other results differ only in their text and share one alert with a single
// button. The last branch takes every value not named before it, so a new CheckResult would be
// reported as a connection problem until it gets its own case.
void UpdateShell::updateAnswer(int result)
{
    const auto value = Updater::CheckResult(result);
    if (value == Updater::CheckResult::found) {
        m_updater.install();
        return;
    }
    Prompter::Alert alert;
    if (value == Updater::CheckResult::upToDate) {
        alert.message = L("Şu an yeni bir güncelleme yok", "No new update right now");
        alert.informative = L("En güncel Nomlet sendeyken çok yakında yenileri geliyor. Bizi takipte kal! ✨",
                              "You have the latest Nomlet, and new things are coming soon. Stay tuned! ✨");
    } else if (value == Updater::CheckResult::noSite) {
        // Nothing to do with the network: there is nowhere to ask.
        alert.message = L("Bu sürümün güncelleme adresi yok", "This build has no update site");
        alert.informative = L("Nomlet yeni sürümlere bakacağı bir adres olmadan derlenmiş, bu yüzden güncellemeleri "
                              "kendisi denetleyemez. Yeni sürümler Nomlet'i nereden aldıysan oradan gelir.",
                              "Nomlet was built without an address to look for new versions, so it can't check for "
                              "updates itself. New versions come from wherever you got Nomlet.");
    } else {
        alert.message = L("Güncellemelere bakamadım", "Couldn't check for updates");
        alert.informative = L("İnternet bağlantını kontrol edip birazdan tekrar dene.",
                              "Check your internet connection and try again in a moment.");
    }
    alert.buttons = {L("Tamam", "OK")};
    m_basics.prompter().alert(alert);
}
