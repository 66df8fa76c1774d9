/*
 * Ties the strain watch to its stored setting: construction subscribes to later switches,
 * storeIfAbsent writes the default without touching a stored choice, and start sets the monster's
 * reaction before the first run.
 */
#include "system/views/SystemShell.h"

#include "main/views/ShellParts.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "system/SystemWatch.h"

SystemShell::SystemShell(ShellParts& parts, SystemWatch& watch, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_watch(watch)
{
    m_parts.onOption(SystemWatch::enabledKey, [this](bool on) {
        if (on)
            m_watch.start();
        else
            m_watch.stop();
    });
}

void SystemShell::storeIfAbsent()
{
    if (!m_parts.settings().isStored(SystemWatch::enabledKey))
        m_parts.settings().set(SystemWatch::enabledKey, true);
}

void SystemShell::start()
{
    // Set before the watch starts, so the first strain already has a listener.
    m_watch.onStrain = guarded(this, [this](double, std::optional<AppLoad>) {
        // The strain line itself belongs to the system watch.
        if (!m_parts.invisible())
            m_parts.react(ShellParts::Reaction::Yuck);
    });
    if (m_parts.settings().boolean(SystemWatch::enabledKey, true))
        m_watch.start();
}
