/*
 * Collects the declared pages until a view takes them all in one go, and lets callers close the
 * popover without holding it themselves.
 */
#include "frame/views/HubPages.h"

#include "frame/views/HubPopover.h"
#include "frame/views/HubView.h"

void HubPages::addHubPage(HubPage page)
{
    m_pages.append(std::move(page));
}

// All pages are declared before the first is made, so a make function finds the hub's list
// complete. A page without one is declared but gets no widget.
void HubPages::addPages(HubView& view) const
{
    for (const HubPage& page : m_pages)
        view.hub().declare(page);
    for (const HubPage& page : m_pages)
        if (page.make)
            view.setPage(page.tab, page.make(view));
}

HubPopover* HubPages::popover() const
{
    return m_popover;
}

void HubPages::setPopover(HubPopover* popover)
{
    m_popover = popover;
}

void HubPages::dismissHub()
{
    if (m_popover)
        m_popover->dismiss();
}
