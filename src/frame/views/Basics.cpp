/*
 * Gives the modules their prompts, openers, timers, chance and clock, from what the caller handed
 * in or, where that is unset, from the system, so a caller can replace chance and time.
 */
#include "frame/views/Basics.h"

#include "base/UsageStats.h"
#include "frame/Services.h"
#include "frame/Timers.h"
#include "platform/Opener.h"
#include "platform/views/WidgetPrompter.h"

#include <QRandomGenerator>

Basics::Basics(Given given, QObject& context, Services& services)
    : m_given(std::move(given))
    , m_context(context)
    , m_services(services)
{
    if (!m_given.prompter)
        m_given.prompter = std::make_shared<WidgetPrompter>();
    if (!m_given.opener)
        m_given.opener = std::make_shared<DesktopOpener>();
    if (!m_given.timers)
        m_given.timers = std::make_shared<QtTimers>();
    // The settings have no fallback, and the next step dereferences them when no desktop was
    // given.
    Q_ASSERT(m_given.settings);
    if (!m_given.desktop.motion)
        m_given.desktop = Desktop::session(*m_given.settings);
}

double Basics::random() const
{
    return m_given.random ? m_given.random() : QRandomGenerator::global()->generateDouble();
}

QDateTime Basics::now() const
{
    return m_given.clock ? m_given.clock() : QDateTime::currentDateTime();
}

QString Basics::pick(const QStringList& lines) const
{
    if (lines.isEmpty())
        return {};
    // With three lines, 0.99 gives int(2.97) = 2; the remainder keeps even a source that returns
    // exactly 1 in range, as 3 % 3 = 0.
    return lines.at(int(random() * lines.size()) % lines.size());
}

void Basics::later(const QString& name, int ms, std::function<void()> fn)
{
    m_given.timers->schedule(name, ms, 0, &m_context, std::move(fn));
}

void Basics::count(const QString& key, int by)
{
    // Looked up at each call; with no statistics published the count is dropped.
    if (UsageStats* stats = m_services.find<UsageStats>())
        stats->count(key, by);
}

void Basics::firstStep(const QString& step)
{
    if (UsageStats* stats = m_services.find<UsageStats>())
        stats->first(step);
}
