#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The pages of the hub, in the order of the tab row.
enum class HubTab { chat, ai, machine, look, settings, belly };

namespace HubTabs {

QList<HubTab> all();
// "chat", "ai", "mac", "look", "settings", "belly".
QString rawValue(HubTab tab);
// Nothing for any other text.
std::optional<HubTab> fromRawValue(const QString& raw);
// The tab's title in the interface language.
QString title(HubTab tab);
// The page shown for a requested tab: the chat and AI pages need the AI
// switch, else the belly shows.
HubTab visible(HubTab tab, bool ai);

} // namespace HubTabs

// The page the hub shows; any part may switch it. Starts on the belly.
class Hub : public QObject {
    Q_OBJECT
public:
    // `ai`: the program's AI switch, which the chat and AI pages need.
    explicit Hub(bool ai, QObject* parent = nullptr);

    bool ai() const { return m_ai; }
    HubTab tab() const { return m_tab; }
    // Publishes tabChanged only when the page really changes.
    void setTab(HubTab tab);

signals:
    void tabChanged(HubTab tab);

private:
    bool m_ai;
    HubTab m_tab = HubTab::belly;
};
