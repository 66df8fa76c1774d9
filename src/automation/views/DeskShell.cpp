#include "automation/views/DeskShell.h"

#include "automation/DeskKeys.h"
#include "automation/FolderRules.h"
#include "base/Lang.h"
#include "belly/BellyActions.h"
#include "belly/Store.h"
#include "belly/views/BellyShell.h"
#include "main/views/ShellParts.h"
#include "platform/Defaults.h"

#include <QAction>

namespace {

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
    m_parts.declareDefaults({{DeskKeys::screenshotsKey, true},
                             {DeskKeys::videoHideKey, true},
                             {DeskKeys::presentAutoKey, false},
                             {DeskKeys::clipboardKey, true},
                             {DeskKeys::sweepKey, true}});

    m_belly.tidyRulesOn = [] { return FolderRules::anyRuleOn(); };
    m_belly.tidyByRules = [store = m_belly.sharedStore()] { return tidyByRules(*store); };
    m_belly.keptByRules = [](const QString& path) { return FolderRules::staysInPlace(path); };

    m_parts.addAction("togglePresentAuto", [this](QAction* item) { togglePresentAuto(item); });
    m_parts.addAction("toggleSweepReminder", [this](QAction* item) { toggleSweepReminder(item); });
    m_parts.addAction("toggleVideoHide", [this](QAction* item) { toggleVideoHide(item); });
    m_parts.addAction("pickRuleFolder", [this](QAction* item) {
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
    // Seam: "togglePresent", "sweepDownloadsNow", "copyFromHistory" and
    // "toggleClipboard" join the menu's table with their watchers.

    m_parts.addMenuPart([this](StatusMenu::Model& model) {
        const Defaults& settings = m_parts.settings();
        model.presentAuto = settings.boolean(DeskKeys::presentAutoKey, false);
        model.clipboardOn = settings.boolean(DeskKeys::clipboardKey, true);
        model.sweepReminder = settings.boolean(DeskKeys::sweepKey, true);
        model.videoHide = settings.boolean(DeskKeys::videoHideKey, true);
        for (const FolderRules::Kind& kind : FolderRules::kinds())
            model.rules.append({FolderRules::menuTitle(kind), FolderRules::folder(kind.key).has_value()});
        model.anyRule = FolderRules::any();
        // Seam: present mode and the clipboard entries fill the model when
        // their watchers arrive.
    });

    m_parts.onOption(DeskKeys::videoHideKey, [this](bool on) {
        if (!on && m_parts.invisible())
            m_parts.becomeVisible(false);
    });
    // Seam: "ekranGoruntusuYe", "indirilenIzle" and "panoGecmisi" start and
    // stop their watchers here when those exist.
}

void DeskShell::resetPresentAuto()
{
    Defaults& settings = m_parts.settings();
    if (!settings.boolean(DeskKeys::presentResetKey, false)) {
        settings.set(DeskKeys::presentResetKey, true);
        settings.set(DeskKeys::presentAutoKey, false);
    }
}

// Qt flips a checkable item before it reports the choice, so the item's
// state now is the opposite of the check mark the user saw.
void DeskShell::togglePresentAuto(QAction* item)
{
    m_parts.settings().set(DeskKeys::presentAutoKey, item->isChecked());
    // Seam: present mode starts or stops its automatic watch here.
    m_parts.buildMenu();
}

void DeskShell::toggleSweepReminder(QAction* item)
{
    m_parts.settings().set(DeskKeys::sweepKey, item->isChecked());
    m_parts.buildMenu();
}

void DeskShell::toggleVideoHide(QAction* item)
{
    const bool on = item->isChecked();
    m_parts.settings().set(DeskKeys::videoHideKey, on);
    if (!on) {
        // Seam: the video watch stops here.
        m_parts.becomeVisible(false);
        return;
    }
    // Seam: the video watch starts here.
    if (!m_parts.invisible() && m_parts.talkOn() && m_parts.monster()) {
        m_parts.play("Bubble");
        m_parts.say(L("Tamam, video izlerken kenara çekilirim. Video bitince dönerim.",
                      "Okay, I'll step aside while you watch videos and come back after."),
                    5);
    }
}
