/*
 * Maps hub tabs to stored names, titles and permitted pages, and holds the current tab. Hub keeps
 * whatever tab it is given; replacing one that needs the AI switch is left to callers of
 * visible().
 */
#include "main/Hub.h"

#include "base/Features.h"
#include "base/Lang.h"

namespace HubTabs {

QList<HubTab> all()
{
    return {HubTab::chat, HubTab::ai, HubTab::machine, HubTab::look, HubTab::settings, HubTab::belly};
}

QString rawValue(HubTab tab)
{
    switch (tab) {
    case HubTab::chat: return QStringLiteral("chat");
    case HubTab::ai: return QStringLiteral("ai");
    // The stored name differs from the enumerator, so convert through these functions.
    case HubTab::machine: return QStringLiteral("mac");
    case HubTab::look: return QStringLiteral("look");
    case HubTab::settings: return QStringLiteral("settings");
    case HubTab::belly: return QStringLiteral("belly");
    }
    return {};
}

std::optional<HubTab> fromRawValue(const QString& raw)
{
    // The match is exact and case-sensitive, and a tab missing from all() could never be read
    // back.
    for (HubTab tab : all())
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

QString title(HubTab tab)
{
    switch (tab) {
    case HubTab::chat: return L("Sohbet", "Chat");
    case HubTab::ai: return L("Yapay zekâ", "AI");
    case HubTab::machine: return L("Bilgisayar", "Computer");
    case HubTab::look: return L("Görünüm", "Look");
    case HubTab::settings: return L("Ayarlar", "Settings");
    case HubTab::belly: return L("Karın", "Belly");
    }
    return {};
}

HubTab visible(HubTab tab, bool ai)
{
    if (ai)
        return tab;
    return (tab == HubTab::chat || tab == HubTab::ai) ? HubTab::belly : tab;
}

} // namespace HubTabs

Hub::Hub(bool ai, QObject* parent)
    : QObject(parent)
    , m_ai(ai)
{
}

void Hub::setTab(HubTab tab)
{
    if (tab == m_tab)
        return;
    // Stored before the signal, so slots that call tab() see the new page.
    m_tab = tab;
    emit tabChanged(tab);
}
