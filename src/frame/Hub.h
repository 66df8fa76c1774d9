#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

class HubView;
class QWidget;

// A hub page's name, as stored and asked for ("belly", "settings"): each
// page's owner declares its own constant beside its code.
class HubTab {
public:
    constexpr HubTab() = default;
    constexpr explicit HubTab(std::string_view raw)
        : m_raw(raw)
    {
    }
    QString rawValue() const { return QString::fromLatin1(m_raw.data(), qsizetype(m_raw.size())); }
    constexpr bool operator==(const HubTab& other) const { return m_raw == other.m_raw; }
    friend size_t qHash(const HubTab& tab, size_t seed = 0)
    {
        return qHash(QByteArrayView(tab.m_raw.data(), qsizetype(tab.m_raw.size())), seed);
    }

private:
    std::string_view m_raw;
};

namespace HubTabs {

// The frame's own pages: the one the hub starts on and falls back to (at
// the right end of the row, with the number of eaten files), and settings.
inline constexpr HubTab home{"belly"};
inline constexpr HubTab settings{"settings"};

} // namespace HubTabs

// Where a page stands in the tab row: right after or before a named page
// when that page is there, else by `order`, lowest first, as the menu rows.
struct HubPlace {
    int order = 0;
    HubTab after = {};
    HubTab before = {};
};

// A page a module brings to the hub.
struct HubPage {
    HubTab tab = {};
    std::function<QString()> title = {}; // in the interface language
    QString symbol = {};            // a plain text glyph, drawn in the tab's colour
    std::function<QColor()> accent = {}; // the selected tab's capsule
    HubPlace place = {};
    bool needsAI = false;            // without the AI switch the home page shows
    bool staysOpen = false;          // the hub stays while the user works elsewhere
    std::function<QString()> tip = {}; // unset: the title
    // Makes the page's widget once the hub's view exists; null for none.
    std::function<QWidget*(HubView&)> make = {};
};

// The page the hub shows; any part may switch it. Starts on the home page.
// Knows the pages modules declared, in the order of the tab row.
class Hub : public QObject {
    Q_OBJECT
public:
    // `ai`: the program's AI switch, which some pages need.
    explicit Hub(bool ai, QObject* parent = nullptr);

    bool ai() const { return m_ai; }
    HubTab tab() const { return m_tab; }
    // Publishes tabChanged only when the page really changes.
    void setTab(HubTab tab);

    // A page declared twice keeps its first declaration.
    void declare(const HubPage& page);
    // The declared pages, in the order of the tab row.
    QList<HubTab> all() const;
    const HubPage* page(HubTab tab) const;
    // Nothing for a text no declared page has.
    std::optional<HubTab> fromRawValue(const QString& raw) const;
    QString title(HubTab tab) const;
    // The page shown for a requested tab: a page that needs the AI switch
    // shows the home page without it.
    HubTab visible(HubTab tab) const;

signals:
    void tabChanged(HubTab tab);

private:
    bool m_ai;
    HubTab m_tab = HubTabs::home;
    QList<HubPage> m_pages; // as declared
    QList<HubTab> m_order;
};
