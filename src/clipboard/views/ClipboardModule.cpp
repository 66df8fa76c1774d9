/*
 * Connects the clipboard history to the preferences, the named actions and the menu. declare()
 * registers the switch, the copy action, the submenu and an observer that starts or stops the
 * history when the switch changes; launch() adds the step that starts it at launch if the switch
 * is on. The submenu's entries carry positions in the history, which copyFromHistory() turns back
 * into texts.
 */
#include "clipboard/views/ClipboardModule.h"

#include "base/Lang.h"
#include "clipboard/ClipboardActionIds.h"
#include "clipboard/ClipboardHistory.h"
#include "frame/views/Basics.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "ui/MenuTitle.h"

#include <QAction>
#include <QMenu>

ClipboardModule::ClipboardModule(Parts parts, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_history(std::make_unique<ClipboardHistory>(m_basics.desktop().clipboard, m_basics.timers()))
{
}

ClipboardModule::~ClipboardModule() = default;

void ClipboardModule::declare()
{
    m_prefs.declare(ClipboardHistory::enabled);
    m_actions.addAction(ClipboardActionIds::copyFromHistory, [this](QAction* item) { copyFromHistory(item); });
    m_menuRows.addToggle(ClipboardActionIds::toggleClipboard, ClipboardHistory::enabled);
    // The lambda reads the switch and the history when it runs, so a rebuilt menu shows their
    // current state.
    m_menuRows.addMenuRow(StatusMenu::Section::tools, 300, [this](StatusMenu::Builder& menu) {
        StatusMenu::Builder clip = menu.submenu(L("Pano geçmişi", "Clipboard history"), "clipboardHistory");
        const bool on = m_prefs.get(ClipboardHistory::enabled);
        if (!on) {
            clip.menu()->addAction(L("Kapalı", "Off"))->setObjectName("clipboardOff");
        } else if (m_history->items().isEmpty()) {
            clip.menu()->addAction(L("Henüz bir şey kopyalanmadı", "Nothing copied yet"))->setObjectName("clipboardEmpty");
        } else {
            const QStringList items = m_history->items();
            for (int i = 0; i < items.size(); ++i) {
                QAction* a = clip.item(MenuTitle::literal(ClipboardHistory::preview(items[i])),
                                       ClipboardActionIds::copyFromHistory);
                // Only the position is stored, so it is valid for the list as it stood at this
                // build; the tooltip shows the start of the full text, since the title is
                // shortened.
                a->setData(i);
                a->setToolTip(items[i].left(400));
            }
        }
        clip.separator();
        clip.toggle(L("Pano geçmişini tut (yalnızca bellekte)", "Keep clipboard history (memory only)"),
                    ClipboardActionIds::toggleClipboard, on);
    });
    m_prefs.observe(ClipboardHistory::enabled, std::function<void(bool)>([this](bool on) {
        if (on)
            m_history->start();
        else
            m_history->stop();
    }));
}

void ClipboardModule::launch()
{
    m_launch.addLaunchStep(260, Steps::clipboard, [this] {
        if (m_prefs.get(ClipboardHistory::enabled))
            m_history->start();
    });
}

void ClipboardModule::copyFromHistory(QAction* item)
{
    // A null item becomes -1, which the range check below rejects.
    const int i = item ? item->data().toInt() : -1;
    // The history may have changed since the menu was built.
    if (i < 0 || i >= m_history->items().size())
        return;
    m_history->copy(m_history->items().at(i));
    if (!m_stage.invisible() && m_stage.talkOn() && m_stage.monster()) {
        m_stage.play("Bubble");
        m_stage.say(L("Panoya koydum, yapıştırabilirsin.", "Copied. Ready to paste."), 2);
    }
    // Copying moved the entry to the front, so the old positions no longer fit: after choosing
    // entry 2 it is entry 0, and the former 0 and 1 move down.
    m_menuRows.buildMenu();
}
