#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

// The one menu of the program: the tray icon's menu and the monster's
// right-click menu. Built from scratch from the rows modules declared; every
// item carries its action's name (QAction::objectName) and, where rows of one
// kind differ, a tag (QAction::data), and is handed to `dispatch` when chosen.
namespace StatusMenu {

using Dispatch = std::function<void(const QString& action, QAction* item)>;

// Where a row stands: a notice above everything, the main items, the Tools
// submenu, the settings item, and the closing items.
enum class Section { head, main, tools, settings, foot };

// Adds a row's items to the menu being built.
class Builder {
public:
    Builder(QMenu* menu, Dispatch dispatch);
    QMenu* menu() const { return m_menu; }
    QAction* item(const QString& title, const QString& action);
    // A check-marked item; Qt flips it before the action runs.
    QAction* toggle(const QString& title, const QString& action, bool on);
    // An item that cannot be chosen now, named as its action.
    QAction* dimmed(const QString& title, const QString& action);
    // A submenu whose own item is named `name`.
    Builder submenu(const QString& title, const QString& name);
    void separator();

private:
    QMenu* m_menu;
    Dispatch m_dispatch;
};

// Whether the builder bound `item` to the action its name says (an item
// made otherwise, or dimmed, only carries a name).
bool bound(const QAction* item);

struct Row {
    Section section = Section::main;
    // Rows are shown by order within their section; in the Tools submenu a
    // new hundred starts a group after a separator.
    int order = 0;
    std::function<void(Builder&)> fill;
};

// The shortcut as the menu titles show it on this system.
inline constexpr const char* kBellyKeys = "Super+Alt+K";
inline constexpr const char* kChatKeys = "Super+Alt+J";

// The menu's keyboard shortcuts: the action each one runs.
struct Shortcut {
    const char* action;
    QKeyCombination key;
};
const QList<Shortcut>& shortcuts();

QMenu* build(QList<Row> rows, const Dispatch& dispatch, QObject* parent = nullptr);

} // namespace StatusMenu
