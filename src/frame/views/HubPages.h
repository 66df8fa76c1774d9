#pragma once

#include "frame/Hub.h"

#include <QList>
#include <QPointer>

class HubPopover;
class HubView;

// Hub pages the modules declare, made in the order they were declared when
// launching builds the hub's view; and the hub's popover once it exists.
class HubPages {
public:
    void addHubPage(HubPage page);
    const QList<HubPage>& hubPages() const { return m_pages; }
    void addPages(HubView& view) const;

    // The hub's popover, once launching made it.
    HubPopover* popover() const;
    void setPopover(HubPopover* popover);
    void dismissHub();

private:
    QList<HubPage> m_pages;
    QPointer<HubPopover> m_popover;
};
