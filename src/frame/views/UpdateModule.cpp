/*
 * Connects the updater to the menu, the settings page and the monster's bubble. declare()
 * registers the rows and the actions they name, and launch() adds the step that later runs
 * start(). No copy of the found release is kept here: the menu row, the button's label and the
 * update action each ask the updater anew.
 */
#include "frame/views/UpdateModule.h"

#include "base/Lang.h"
#include "frame/FrameActionIds.h"
#include "frame/Updater.h"
#include "frame/views/Basics.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/MonsterView.h"
#include "platform/MainThread.h"
#include "platform/Prompter.h"

UpdateModule::UpdateModule(Parts parts, Updater& updater, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_updater(updater)
{
}

void UpdateModule::declare()
{
    m_actions.addAction(FrameActionIds::downloadUpdate, [this](QAction*) { m_updater.install(); });
    m_menuRows.addMenuRow(StatusMenu::Section::head, 10, [this](StatusMenu::Builder& menu) {
        // Runs at each menu build and adds nothing, not even the separator, while there is no
        // release. A version of 2.0 is appended as " (2.0)"; an empty one leaves the title bare.
        const auto& release = m_updater.available();
        if (!release)
            return;
        QString title = L("⬆︎ Yeni sürümü indir", "⬆︎ Download new version");
        if (!release->version.isEmpty())
            title += " (" + release->version + ")";
        menu.item(title, FrameActionIds::downloadUpdate);
        menu.separator();
    });
    m_settingsRows.addSettingsButton(
        SettingsSection::about, 50,
        [this] {
            // Tests the same condition as the update action, so the label matches what a click
            // does.
            return m_updater.available() ? L("Yeni sürümü yükle", "Install new version")
                                                 : L("Güncelleme var mı?", "Check for updates");
        },
        FrameActionIds::update);
    m_actions.addAction(FrameActionIds::update, [this](QAction*) {
        // Decided at the click, so a release found since the label was drawn is installed without
        // another check.
        if (m_updater.available()) {
            m_updater.install();
            return;
        }
        m_updater.check(guarded(this, [this](Updater::CheckResult result) { updateAnswer(int(result)); }));
    });
}

void UpdateModule::launch()
{
    m_launch.addLaunchStep(125, LaunchStep(), [this] { start(); });
}

void UpdateModule::start()
{
    Updater& updater = m_updater;
    // The prompter, opener and onFound are all in place before updater.start(), so whatever it
    // sets off finds them ready.
    updater.setPrompter(&m_basics.prompter());
    updater.setOpener(&m_basics.opener());
    updater.onFound = guarded(this, [this](const Updater::Release&) {
        // Done before the monster check, so the download row appears even when there is no monster
        // to announce it.
        m_menuRows.buildMenu();
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        monster->wake();
        // Goes through the queue, so it waits behind a reported problem. Clicking the bubble
        // installs directly, without the menu.
        m_stage.say(L("Yeni sürümüm çıktı! Menüden \"Yeni sürümü indir\"e bas.",
                      "A new version of me is out! Click \"Download new version\" in the menu."),
                    8, [this] { m_updater.install(); });
    });
    updater.start();
}

void UpdateModule::updateAnswer(int result)
{
    // Undoes the int cast made in the update action; the two must stay in step.
    const auto value = Updater::CheckResult(result);
    // The user asked for the update, so a found release is installed with no further question
    // here. The other results end in the one alert below.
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
        // Any result not named above lands here, so a value added to CheckResult would be reported
        // as a connection problem until it gets its own branch.
        alert.message = L("Güncellemelere bakamadım", "Couldn't check for updates");
        alert.informative = L("İnternet bağlantını kontrol edip birazdan tekrar dene.",
                              "Check your internet connection and try again in a moment.");
    }
    alert.buttons = {L("Tamam", "OK")};
    // The returned index is ignored because there is just one button.
    m_basics.prompter().alert(alert);
}
