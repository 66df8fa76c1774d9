/*
 * Collects the settings page's entries in one list: a row comes with a function that makes its
 * widget, a button with a label function and an action name.
 */
#pragma once

#include "main/views/SettingsView.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The settings page's rows and buttons the modules declare.
class SettingsRows {
public:
    void addSettingsRow(SettingsSection section, int order, std::function<QWidget*(SettingsView&)> make);
    void addSettingsButton(SettingsSection section, int order, std::function<QString()> label, const QString& action);
    const QList<SettingsRow>& settingsRows() const { return m_settingsRows; }

private:
    QList<SettingsRow> m_settingsRows;
};
