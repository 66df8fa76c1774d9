/*
 * Turns a Model snapshot into a Qt menu and routes choices back by name. The top level and the
 * tools submenu create their action rows through the same two helpers, which put the action's name
 * on the row and connect it to `dispatch`; rows that share one name also carry an index as data.
 * The model is read only while building, so a later change shows up only in a newly built menu.
 */
#include "StatusMenu.h"

#include "base/Lang.h"

#include <QKeySequence>
#include <QMenu>

namespace StatusMenu {

namespace {

// Scans the shortcut table for the action's name: "quit" gives Ctrl+Q, while "nap" is not listed
// and gives an empty sequence, which the caller takes as no shortcut.
QKeySequence keyFor(const QString& action)
{
    for (const Shortcut& s : shortcuts())
        if (action == QLatin1String(s.action))
            return QKeySequence(s.key);
    return {};
}

// An empty `action` leaves the row unconnected, which suits submenu holders and dimmed rows. The
// lambda keeps its own copy of `dispatch`, so the caller's function need not outlive the build,
// and the connection ends with `menu`, its context object.
QAction* item(QMenu* menu, const QString& title, const QString& action, const Dispatch& dispatch)
{
    QAction* a = menu->addAction(title);
    a->setObjectName(action);
    // Shown beside the title; the shell's own shortcuts carry them out.
    if (const QKeySequence key = keyFor(action); !key.isEmpty())
        a->setShortcut(key);
    if (!action.isEmpty())
        QObject::connect(a, &QAction::triggered, menu, [a, action, dispatch] {
            // Calling an empty std::function would throw, so a menu built without a dispatcher
            // simply ignores clicks.
            if (dispatch)
                dispatch(action, a);
        });
    return a;
}

// The row must become checkable first, since Qt ignores setChecked on an action that isn't.
// Setting the mark here emits toggled but not triggered, so building the menu dispatches nothing.
// On a click Qt flips the mark before triggered, so the handler finds the new state in the item's
// isChecked().
QAction* toggle(QMenu* menu, const QString& title, const QString& action, bool on, const Dispatch& dispatch)
{
    QAction* a = item(menu, title, action, dispatch);
    a->setCheckable(true);
    a->setChecked(on);
    return a;
}

} // namespace

const QList<Shortcut>& shortcuts()
{
    static const QList<Shortcut> table = {
        {"spitLast", int(Qt::CTRL | Qt::Key_Z)},
        {"openSettings", int(Qt::CTRL | Qt::Key_Comma)},
        {"quit", int(Qt::CTRL | Qt::Key_Q)},
    };
    return table;
}

// The menu has no parent widget, and `parent` is a plain QObject that can't own it; its
// destruction schedules the menu's deletion instead. Without a `parent`, the caller has to delete
// the menu.
QMenu* build(const Model& model, const Dispatch& dispatch, QObject* parent)
{
    auto* menu = new QMenu();
    if (parent)
        QObject::connect(parent, &QObject::destroyed, menu, &QObject::deleteLater);

    // A set but empty version still shows the row, just without brackets; "1.2" would add " (1.2)"
    // to the title.
    if (model.updateVersion) {
        QString title = L("⬆︎ Yeni sürümü indir", "⬆︎ Download new version");
        if (!model.updateVersion->isEmpty())
            title += " (" + *model.updateVersion + ")";
        item(menu, title, "downloadUpdate", dispatch);
        menu->addSeparator();
    }
    if (model.ai)
        item(menu, L("Sohbet  (\\(keys))", "Chat  (\\(keys))", {kChatKeys}), "toggleTalkPanel", dispatch);
    item(menu, L("Masaüstünü topla", "Tidy desktop"), "eatDesktop", dispatch);
    item(menu, L("Son lokmayı tükür", "Spit last bite"), "spitLast", dispatch);
    item(menu, L("Karnı aç  (\\(keys))", "Open belly  (\\(keys))", {kBellyKeys}), "toggleBelly", dispatch);
    item(menu, L("Her şeyi eski yerine koy…", "Put everything back…"), "restoreEverything", dispatch);
    menu->addSeparator();
    // Given no action name so that it is never dispatched; the object name is then set by hand so
    // that the row can still be found.
    QAction* tools = item(menu, L("Araçlar", "Tools"), QString(), dispatch);
    tools->setObjectName("tools");
    // QAction::setMenu takes no ownership, so the submenu gets `menu` as its parent and goes away
    // with it.
    tools->setMenu(toolsMenu(model, dispatch, menu));
    menu->addSeparator();
    item(menu, L("Ayarlar…", "Settings…"), "openSettings", dispatch);
    menu->addSeparator();
    item(menu, model.napping ? L("Uyandır", "Wake up") : L("1 saat uyut", "Nap for 1 hour"), "nap", dispatch);
    item(menu, L("Çık", "Quit"), "quit", dispatch);
    return menu;
}

QMenu* toolsMenu(const Model& model, const Dispatch& dispatch, QMenu* parent)
{
    auto* menu = new QMenu(parent);
    item(menu,
         model.presentOn ? L("Masaüstünü geri getir", "Show desktop again")
                         : L("Sunum modu: masaüstünü gizle", "Presentation mode: hide desktop"),
         "togglePresent", dispatch);
    toggle(menu, L("Ekran paylaşınca otomatik gizle", "Auto-hide when I share my screen"), "togglePresentAuto",
           model.presentAuto, dispatch);
    menu->addSeparator();
    item(menu, L("İndirilenler'i temizle…", "Clean up Downloads…"), "sweepDownloadsNow", dispatch);
    item(menu, L("Masaüstü düzenini kaydet", "Save desktop layout"), "saveLayoutNow", dispatch);
    // Both branches show the same title and object name, so the row keeps its place. Without a
    // saved layout it is dimmed and, made with an empty action, has no connection to `dispatch`.
    if (model.savedLayout) {
        item(menu, L("Kaydedilen düzene dön", "Restore saved layout"), "restoreLayoutNow", dispatch);
    } else {
        QAction* dimmed = item(menu, L("Kaydedilen düzene dön", "Restore saved layout"), QString(), dispatch);
        dimmed->setObjectName("restoreLayoutNow");
        dimmed->setEnabled(false);
    }
    menu->addSeparator();

    QMenu* clip = menu->addMenu(L("Pano geçmişi", "Clipboard history"));
    clip->menuAction()->setObjectName("clipboardHistory");
    if (!model.clipboardOn) {
        clip->addAction(L("Kapalı", "Off"))->setObjectName("clipboardOff");
    } else if (model.clipboard.isEmpty()) {
        clip->addAction(L("Henüz bir şey kopyalanmadı", "Nothing copied yet"))->setObjectName("clipboardEmpty");
    } else {
        for (int i = 0; i < model.clipboard.size(); ++i) {
            QAction* a = item(clip, model.clipboard[i], "copyFromHistory", dispatch);
            // Every history row has the same action name; this index into the model's list, 0 for
            // the newest, tells the handler which one was chosen.
            a->setData(i);
            // value(i) yields an empty string if the full list is shorter than the shortened one,
            // where operator[] would be out of range.
            a->setToolTip(model.clipboardFull.value(i).left(400));
        }
    }
    clip->addSeparator();
    toggle(clip, L("Pano geçmişini tut (yalnızca bellekte)", "Keep clipboard history (memory only)"),
           "toggleClipboard", model.clipboardOn, dispatch);

    QMenu* rules = menu->addMenu(L("Klasör kuralları", "Folder rules"));
    rules->menuAction()->setObjectName("folderRules");
    rules->addAction(L("Masaüstü toplanırken şunlar şu klasöre gitsin:", "When tidying, send these to a folder:"))
        ->setEnabled(false);
    for (int i = 0; i < model.rules.size(); ++i) {
        const RuleRow& row = model.rules[i];
        QAction* a = toggle(rules, row.title, "pickRuleFolder", row.hasFolder, dispatch);
        // As with the clipboard, the row's index in `model.rules` is what tells these like-named
        // rows apart.
        a->setData(i);
    }
    if (model.anyRule) {
        rules->addSeparator();
        item(rules, L("Bütün kuralları kaldır", "Remove all rules"), "clearRules", dispatch);
    }
    menu->addSeparator();

    item(menu, model.focusRunning ? L("Odağı bitir", "End focus") : L("Odak: 25 dakika", "Focus: 25 minutes"),
         "toggleFocus", dispatch);
    item(menu, L("Haftalık karne", "Weekly report"), "openWeeklyReport", dispatch);
    toggle(menu, L("Haftalık İndirilenler hatırlatması", "Weekly Downloads reminder"), "toggleSweepReminder",
           model.sweepReminder, dispatch);
    menu->addSeparator();
    toggle(menu, L("Video izlerken saklan", "Hide while I watch videos"), "toggleVideoHide", model.videoHide, dispatch);
    toggle(menu, L("Halimi hatırımı sor", "Check in on me"), "toggleCare", model.care, dispatch);
    menu->addSeparator();
    item(menu, L("Tanıtımı tekrar izle", "Replay the tour"), "replayTour", dispatch);
    return menu;
}

} // namespace StatusMenu
