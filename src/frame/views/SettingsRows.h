#pragma once

#include "frame/views/SettingsView.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The settings page's sections, rows and buttons the modules declare.
class SettingsRows {
public:
    // A section of the page, at `order` (lowest first) under `title`.
    void addSettingsSection(SettingsSection section, int order, std::function<QString()> title);
    const QList<SettingsSectionPlace>& settingsSections() const { return m_sections; }
    void addSettingsRow(SettingsSection section, int order, std::function<QWidget*(SettingsView&)> make);
    void addSettingsButton(SettingsSection section, int order, std::function<QString()> label, const QString& action);
    const QList<SettingsRow>& settingsRows() const { return m_settingsRows; }

private:
    QList<SettingsSectionPlace> m_sections;
    QList<SettingsRow> m_settingsRows;
};
