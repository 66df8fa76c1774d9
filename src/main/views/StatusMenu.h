#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QObject;

// The one menu of the program: the tray icon's menu and the monster's
// right-click menu. Built from scratch from a snapshot of what it shows;
// every item carries its action's name (QAction::objectName) and, where
// rows of one kind differ, a tag (QAction::data), and is handed to
// `dispatch` when chosen.
namespace StatusMenu {

struct RuleRow {
    QString title; // "PDFs  →  ~/Documents", or the belly
    bool hasFolder = false;
};

struct Model {
    std::optional<QString> updateVersion; // set while a newer release is known
    bool ai = false;
    bool napping = false;
    bool focusRunning = false;
    bool presentOn = false;
    bool savedLayout = false;
    // Settings, as they are now.
    bool presentAuto = false;
    bool clipboardOn = true;
    bool sweepReminder = true;
    bool videoHide = true;
    bool care = true;
    QStringList clipboard; // newest first, already shortened for display
    QStringList clipboardFull;
    QList<RuleRow> rules;
    bool anyRule = false;
};

using Dispatch = std::function<void(const QString& action, QAction* item)>;

// The shortcut as the menu titles show it on this system.
inline constexpr const char* kBellyKeys = "Super+Alt+K";
inline constexpr const char* kChatKeys = "Super+Alt+J";

// The menu's keyboard shortcuts: the action each one runs.
struct Shortcut {
    const char* action;
    int key; // a Qt key combination
};
const QList<Shortcut>& shortcuts();

QMenu* build(const Model& model, const Dispatch& dispatch, QObject* parent = nullptr);
QMenu* toolsMenu(const Model& model, const Dispatch& dispatch, QMenu* parent);

} // namespace StatusMenu
