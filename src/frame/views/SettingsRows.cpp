/*
 * Appends declared sections, rows and buttons to plain lists in call order; nothing is sorted or
 * checked here.
 */
#include "frame/views/SettingsRows.h"

void SettingsRows::addSettingsSection(SettingsSection section, int order, std::function<QString()> title)
{
    m_sections.append({section, order, std::move(title)});
}

void SettingsRows::addSettingsRow(SettingsSection section, int order, std::function<QWidget*(SettingsView&)> make)
{
    m_settingsRows.append({section, order, std::move(make), {}, {}});
}

void SettingsRows::addSettingsButton(SettingsSection section, int order, std::function<QString()> label,
                                     const QString& action)
{
    // The empty maker is what marks this entry as a button when the page is built.
    m_settingsRows.append({section, order, {}, std::move(label), action});
}
