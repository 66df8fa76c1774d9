/*
 * Builds the program's menu from a list of rows. build() sorts the rows by section and order, then
 * lets each fill its items in through a Builder, which pairs one QMenu with the dispatch function.
 * An item given an action name calls that dispatch when triggered and shows a shortcut if the
 * table has one for it.
 */
#include "StatusMenu.h"

#include "base/Lang.h"
#include "frame/FrameActionIds.h"

#include <QKeySequence>
#include <QMenu>

#include <algorithm>

namespace StatusMenu {

namespace {

constexpr const char* kBound = "nomletBoundAction";

// An unknown or empty action gives an empty sequence, which item() takes as no shortcut.
QKeySequence keyFor(const QString& action)
{
    for (const Shortcut& s : shortcuts())
        if (action == QLatin1String(s.action))
            return QKeySequence(s.key);
    return {};
}

// The rows of one section in their order, with a separator between groups
// where `grouped`.
void fillSection(Builder& builder, const QList<Row>& rows, Section section, bool grouped)
{
    std::optional<int> group;
    for (const Row& row : rows) {
        if (row.section != section)
            continue;
        // Orders 110 and 190 both divide to group 1, and 200 starts group 2. The rows must already
        // be sorted, and the first one gets no separator.
        if (grouped && group && *group != row.order / 100)
            builder.separator();
        group = row.order / 100;
        row.fill(builder);
    }
}

bool has(const QList<Row>& rows, Section section)
{
    return std::any_of(rows.begin(), rows.end(), [section](const Row& row) { return row.section == section; });
}

} // namespace

Builder::Builder(QMenu* menu, Dispatch dispatch)
    : m_menu(menu)
    , m_dispatch(std::move(dispatch))
{
}

QAction* Builder::item(const QString& title, const QString& action)
{
    QAction* a = m_menu->addAction(title);
    a->setObjectName(action);
    // Shown beside the title; the frame's own shortcuts carry them out.
    if (const QKeySequence key = keyFor(action); !key.isEmpty())
        a->setShortcut(key);
    if (!action.isEmpty()) {
        a->setProperty(kBound, true);
        // The lambda holds its own copy of the dispatch because the Builder is usually gone by the
        // time an item is chosen.
        QObject::connect(a, &QAction::triggered, m_menu, [a, action, dispatch = m_dispatch] {
            if (dispatch)
                dispatch(action, a);
        });
    }
    return a;
}

bool bound(const QAction* item)
{
    // An item without the mark yields an invalid QVariant, which reads as false. `item` must not
    // be null.
    return item->property(kBound).toBool();
}

QAction* Builder::toggle(const QString& title, const QString& action, bool on)
{
    QAction* a = item(title, action);
    a->setCheckable(true);
    // setChecked() does not emit triggered, so setting the initial state runs no action.
    a->setChecked(on);
    return a;
}

QAction* Builder::dimmed(const QString& title, const QString& action)
{
    // Made with an empty action so that it gets neither a shortcut nor a connection; the name is
    // set afterwards.
    QAction* a = item(title, QString());
    a->setObjectName(action);
    a->setEnabled(false);
    return a;
}

Builder Builder::submenu(const QString& title, const QString& name)
{
    QMenu* sub = m_menu->addMenu(title);
    sub->menuAction()->setObjectName(name);
    return Builder(sub, m_dispatch);
}

void Builder::separator()
{
    m_menu->addSeparator();
}

const QList<Shortcut>& shortcuts()
{
    static const QList<Shortcut> table = {
        {FrameActionIds::spitLast, Qt::CTRL | Qt::Key_Z},
        {FrameActionIds::openSettings, Qt::CTRL | Qt::Key_Comma},
        {FrameActionIds::quit, Qt::CTRL | Qt::Key_Q},
    };
    return table;
}

QMenu* build(QList<Row> rows, const Dispatch& dispatch, QObject* parent)
{
    // The sort is stable: rows with equal section and order stay as they were declared. Sections
    // follow the order of the enum's values.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.section != b.section ? a.section < b.section : a.order < b.order;
    });
    auto* menu = new QMenu();
    // A plain QObject cannot be a widget's parent, so the menu's deletion is tied to its signal
    // instead. Without a `parent` the caller must delete the menu.
    if (parent)
        QObject::connect(parent, &QObject::destroyed, menu, &QObject::deleteLater);
    Builder builder(menu, dispatch);

    // A notice brings its own separator: most of the time it shows nothing.
    fillSection(builder, rows, Section::head, false);
    fillSection(builder, rows, Section::main, false);
    if (has(rows, Section::tools)) {
        builder.separator();
        QAction* tools = menu->addAction(L("Araçlar", "Tools"));
        tools->setObjectName("tools");
        // QAction::setMenu() takes no ownership, so the submenu gets the main menu as its parent.
        auto* sub = new QMenu(menu);
        tools->setMenu(sub);
        Builder toolsBuilder(sub, dispatch);
        fillSection(toolsBuilder, rows, Section::tools, true);
    }
    if (has(rows, Section::settings)) {
        builder.separator();
        fillSection(builder, rows, Section::settings, false);
    }
    builder.separator();
    fillSection(builder, rows, Section::foot, false);
    return menu;
}

} // namespace StatusMenu
