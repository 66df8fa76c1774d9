/*
 * Offers the private files window through named actions and a settings button. declare() does the
 * registering and publishes the shield; openPrivacy() builds the view with the shield, a guarded
 * close callback, the shared prompter and a source of belly paths.
 */
#include "privacy/views/PrivacyShell.h"

#include "base/Lang.h"
#include "main/Services.h"
#include "main/views/Basics.h"
#include "main/views/FormWindow.h"
#include "main/views/NamedActions.h"
#include "main/views/SettingsRows.h"
#include "platform/MainThread.h"
#include "privacy/Privacy.h"
#include "privacy/PrivacyActionIds.h"
#include "privacy/views/PrivacyView.h"

PrivacyShell::PrivacyShell(Parts parts, Privacy& shield, std::function<QStringList()> bellyPaths,
                           QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_shield(shield)
    , m_bellyPaths(std::move(bellyPaths))
{
}

void PrivacyShell::declare()
{
    // The one shield of the process, for the modules that consult it.
    m_services.publish<Privacy>(m_shield);
    m_actions.addAction(PrivacyActionIds::privacy, [this](QAction*) { openPrivacy(); });
    m_actions.addAction(PrivacyActionIds::openPrivacy, [this](QAction*) { openPrivacy(); });
    m_settingsRows.addSettingsButton(SettingsSection::privacy, 50, [] { return L("Gizli dosyalar", "Private files"); },
                              PrivacyActionIds::privacy);
}

PrivacyShell::~PrivacyShell()
{
    // A window still open goes with this object, since its view refers to m_shield; if it was
    // already destroyed, the QPointer is null and nothing happens.
    delete m_window;
}

void PrivacyShell::openPrivacy()
{
    FormWindow::open(m_window, L("Gizli dosyalar", "Private files"), QSize(480, 560), [this](auto drop) {
        // An empty bellyPaths function yields an empty list instead of being called.
        return new PrivacyView(m_shield, guarded(this, std::move(drop)), m_basics.sharedPrompter(),
                               [paths = m_bellyPaths] { return paths ? paths() : QStringList(); });
    });
}
