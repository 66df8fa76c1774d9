/*
 * Collects menu rows and turns switches and shortcuts into named actions. A switch stores its
 * setting through the preferences, and the callback registered by the constructor then rebuilds
 * the menu if a switch was added for the changed key. Rebuilding does nothing until a builder has
 * been set.
 */
#include "frame/views/MenuRows.h"

#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QShortcut>

MenuRows::MenuRows(NamedActions& actions, Prefs& prefs, QObject& context)
    : m_actions(actions)
    , m_prefs(prefs)
    , m_context(context)
{
    m_prefs.afterEachChange([this](const QString& key) {
        if (m_menuKeys.contains(key))
            buildMenu();
    });
}

void MenuRows::addMenuRow(StatusMenu::Section section, int order, std::function<void(StatusMenu::Builder&)> fill)
{
    m_menuRows.append({section, order, std::move(fill)});
}

void MenuRows::addToggle(const QString& action, const Setting<bool>& setting, std::function<void(bool)> before)
{
    m_menuKeys.insert(setting.name());
    m_actions.addAction(action, [this, setting, before = std::move(before)](QAction* item) {
        // A checkable item has already flipped when it triggers, so its mark is the new state. A
        // shortcut passes no item, so the stored value is inverted: stored true gives false.
        const bool on = item ? item->isChecked() : !m_prefs.get(setting);
        if (before)
            before(on);
        m_prefs.set(setting, on);
    });
}

void MenuRows::buildMenu()
{
    if (m_buildMenu)
        m_buildMenu();
}

void MenuRows::installShortcuts(QWidget* owner)
{
    for (const StatusMenu::Shortcut& s : StatusMenu::shortcuts()) {
        auto* shortcut = new QShortcut(QKeySequence(s.key), owner);
        shortcut->setContext(Qt::ApplicationShortcut);
        const QString action = QString::fromLatin1(s.action);
        QObject::connect(shortcut, &QShortcut::activated, &m_context, [this, action] {
            // An open menu closes as it would after a click on the item.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            // Passes over an unregistered name quietly, where dispatch would log a critical
            // message.
            if (m_actions.handles(action))
                m_actions.dispatch(action, nullptr);
        });
    }
}
