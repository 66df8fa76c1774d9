#pragma once

#include "frame/Hub.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class HubHeader;
class QScrollArea;
class QStackedWidget;

// The hub's root: a row of tab buttons over one page at a time. Each
// page a module declared to the hub is handed in with setPage and its tab
// appears with it; the home page is where the hub falls back to.
class HubView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageHeight = 600;
    static constexpr int width = 480;

    explicit HubView(Hub& hub, bool showNewsOnOpen = true, QWidget* parent = nullptr);

    // What this hub shows for `tab`: Hub::visible(tab), or the home page
    // while the page is not in this build yet.
    HubTab shownFor(HubTab tab) const;
    HubTab shown() const { return shownFor(m_hub.tab()); }
    // Switches through visible(), so a page the build does not offer
    // stores the home page.
    void go(HubTab tab);

    void setPage(HubTab tab, QWidget* page);
    // Keeps `tab`'s button out of the row while `hidden`; its page stays.
    void hideTab(HubTab tab, bool hidden);
    // The header and every page in the language of the moment: each page
    // gets a QEvent::LanguageChange.
    void relanguage();
    bool offers(HubTab tab) const;
    // The tabs of the row, left to right (the home tab last).
    QList<HubTab> tabs() const;

    Hub& hub() { return m_hub; }
    // The number of files in the belly, shown beside its tab.
    void setBellyCount(int files);
    QWidget* currentPage() const;
    HubHeader* header() const { return m_header; }
    bool showNewsOnOpen() const { return m_showNewsOnOpen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildTabs();
    void showPage(bool animated);
    QScrollArea* wrap(QWidget* page);

    Hub& m_hub;
    bool m_showNewsOnOpen;
    HubHeader* m_header;
    QStackedWidget* m_stack;
    QHash<HubTab, QScrollArea*> m_pages;
    QSet<HubTab> m_hidden;
};
