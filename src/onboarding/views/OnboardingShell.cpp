#include "onboarding/views/OnboardingShell.h"

#include "main/views/HubView.h"
#include "main/views/ShellParts.h"
#include "onboarding/AppActions.h"
#include "onboarding/views/SettingsView.h"
#include "platform/MainThread.h"

#include <QCoreApplication>

OnboardingShell::OnboardingShell(ShellParts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
}

void OnboardingShell::installBridge()
{
    AppActions& bridge = AppActions::shared();
    bridge.setOption = guarded(this, [this](const QString& key, bool on) { m_parts.applyOption(key, on); });
    bridge.run = guarded(this, [this](const QString& name) { m_parts.runAction(name); });
}

void OnboardingShell::addPage(HubView& hub)
{
    auto* page = new SettingsView([hub = &hub](HubTab tab) { hub->go(tab); }, QCoreApplication::applicationFilePath());
    page->answers = [&parts = m_parts](const QString& name) { return parts.runs(name); };
    // Seam: the chat's reset joins here with the chat.
    hub.setPage(HubTab::settings, page);
    m_page = page;
}

SettingsView* OnboardingShell::settingsPage() const
{
    return m_page;
}
