#pragma once

#include "frame/views/StatusMenu.h"
#include "platform/Setting.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class NamedActions;
class Prefs;
class QObject;
class QWidget;

// The status menu's rows the modules declare, its switches and shortcuts;
// the root builds the menu from them.
class MenuRows {
public:
    MenuRows(NamedActions& actions, Prefs& prefs, QObject& context);

    void addMenuRow(StatusMenu::Section section, int order, std::function<void(StatusMenu::Builder&)> fill);
    const QList<StatusMenu::Row>& menuRows() const { return m_menuRows; }
    // A menu item named `action` that switches `setting`; the menu shows
    // the new state. `before`, when given, runs with the new state just
    // before it is stored: what the menu's switch does beyond the setting's
    // own observers.
    void addToggle(const QString& action, const Setting<bool>& setting, std::function<void(bool)> before = {});
    // Rebuilds the menu, which shows what changed.
    void buildMenu();
    // The menu as last built (null before).
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }
    void setMenuBuilder(std::function<void()> build) { m_buildMenu = std::move(build); }
    // The menu's shortcuts work whenever a window of the program is active,
    // the open menu included; `owner` is a window that is always shown.
    void installShortcuts(QWidget* owner);

private:
    NamedActions& m_actions;
    Prefs& m_prefs;
    QObject& m_context;
    QList<StatusMenu::Row> m_menuRows;
    std::function<void()> m_buildMenu;
    QPointer<QMenu> m_menu;
    QSet<QString> m_menuKeys; // settings the menu shows
};
