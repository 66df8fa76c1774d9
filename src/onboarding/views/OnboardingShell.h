#pragma once

#include <QObject>
#include <QPointer>

class HubView;
class SettingsView;
class ShellParts;

// Onboarding and settings in the running program: the settings bridge and
// the hub's settings page.
class OnboardingShell : public QObject {
    Q_OBJECT
public:
    explicit OnboardingShell(ShellParts& parts, QObject* parent = nullptr);

    // Launch step, right after the defaults are registered: the settings
    // page's reports reach the shell's settings reactions and named actions
    // from here on, and nowhere once this shell is gone.
    void installBridge();
    // The settings page joins the hub.
    void addPage(HubView& hub);
    SettingsView* settingsPage() const;

private:
    ShellParts& m_parts;
    QPointer<SettingsView> m_page;
};
