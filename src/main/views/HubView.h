#pragma once

#include "main/Hub.h"

#include "belly/EatenFile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BellyView;
class HubHeader;
class Opener;
class QScrollArea;
class QStackedWidget;
class Store;

// The hub's root: a row of tab buttons over one page at a time. The belly
// page is always there; the pages other subsystems bring are handed in
// with setPage and their tabs appear with them.
class HubView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageHeight = 600;
    static constexpr int width = 480;

    HubView(Hub& hub, Store& store, std::function<void()> onSpit,
            std::function<void(const QList<EatenFile>&)> onSpitFiles, std::shared_ptr<Opener> opener,
            bool showNewsOnOpen, QWidget* parent = nullptr);

    // What this hub shows for `tab`: HubTabs::visible(tab), or the belly
    // while the page is not in this build yet.
    HubTab shownFor(HubTab tab) const;
    HubTab shown() const { return shownFor(m_hub.tab()); }
    // Switches through visible(), so a page the build does not offer
    // stores the belly.
    void go(HubTab tab);

    void setPage(HubTab tab, QWidget* page);
    bool offers(HubTab tab) const;
    // The tabs of the row, left to right (the belly tab last).
    QList<HubTab> tabs() const;

    Hub& hub() { return m_hub; }
    BellyView* bellyView() const { return m_belly; }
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
    Store& m_store;
    bool m_showNewsOnOpen;
    HubHeader* m_header;
    QStackedWidget* m_stack;
    BellyView* m_belly;
    QHash<HubTab, QScrollArea*> m_pages;
};
