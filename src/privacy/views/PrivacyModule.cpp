/*
 * Wires the private files window into the running program. declare() publishes the shield and
 * registers two actions that both end in openPrivacy(), plus a settings button that names one of
 * them. The view made there keeps using the shield by reference, so the shield must outlive the
 * window.
 */
#include "privacy/views/PrivacyModule.h"

#include "base/Lang.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/FormWindow.h"
#include "frame/views/NamedActions.h"
#include "frame/views/SettingsRows.h"
#include "platform/MainThread.h"
#include "privacy/Privacy.h"
#include "privacy/PrivacyActionIds.h"
#include "privacy/views/PrivacyView.h"

PrivacyModule::PrivacyModule(Parts parts, Privacy& shield, std::function<QStringList()> bellyPaths,
                             QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_shield(shield)
    , m_bellyPaths(std::move(bellyPaths))
{
}

void PrivacyModule::declare()
{
    // The one shield of the process, for the modules that consult it.
    m_services.publish<Privacy>(m_shield);
    m_actions.addAction(PrivacyActionIds::privacy, [this](QAction*) { openPrivacy(); });
    m_actions.addAction(PrivacyActionIds::openPrivacy, [this](QAction*) { openPrivacy(); });
    m_settingsRows.addSettingsButton(SettingsSection::privacy, 50, [] { return L("Gizli dosyalar", "Private files"); },
                              PrivacyActionIds::privacy);
}

PrivacyModule::~PrivacyModule()
{
    // m_window is a QPointer, so it reads as null once the window is gone and the delete then does
    // nothing.
    delete m_window;
}

void PrivacyModule::openPrivacy()
{
    FormWindow::open(m_window, L("Gizli dosyalar", "Private files"), QSize(480, 560), [this](auto drop) {
        return new PrivacyView(m_shield, guarded(this, std::move(drop)), m_basics.sharedPrompter(),
                               [paths = m_bellyPaths] { return paths ? paths() : QStringList(); });
    });
}
