#include "daily/views/DailyShell.h"

#include "daily/DailyKeys.h"
#include "main/views/ShellParts.h"
#include "platform/Defaults.h"

#include <QAction>

DailyShell::DailyShell(ShellParts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
    m_parts.declareDefaults({{DailyKeys::careKey, true}});
    m_parts.addAction("toggleCare", [this](QAction* item) { toggleCare(item); });
    m_parts.addMenuPart([this](StatusMenu::Model& model) {
        model.care = m_parts.settings().boolean(DailyKeys::careKey, true);
    });
    // Seam: "nap", "toggleFocus" and "openWeeklyReport" join the menu's
    // table with their parts of daily life.
}

// The item's state is already the new one (see DeskShell).
void DailyShell::toggleCare(QAction* item)
{
    m_parts.settings().set(DailyKeys::careKey, item->isChecked());
    // Seam: the care questions pick the setting up at their next tick.
}
