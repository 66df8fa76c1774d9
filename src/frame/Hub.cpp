/*
 * Holds the declared pages and the current tab, and works out the row's order again at each
 * accepted declaration. setTab takes a tab as given; the fallback to the home page happens only in
 * visible, which the caller has to ask.
 */
#include "frame/Hub.h"

#include <algorithm>

Hub::Hub(bool ai, QObject* parent)
    : QObject(parent)
    , m_ai(ai)
{
}

void Hub::setTab(HubTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged(tab);
}

void Hub::declare(const HubPage& page)
{
    if (this->page(page.tab))
        return;
    m_pages.append(page);
    // By number first; then each page placed by name goes beside its
    // neighbour, as long as placing moves something.
    QList<const HubPage*> byOrder;
    for (const HubPage& p : std::as_const(m_pages))
        byOrder.append(&p);
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const HubPage* a, const HubPage* b) { return a->place.order < b->place.order; });
    QList<HubTab> order;
    for (const HubPage* p : std::as_const(byOrder))
        order.append(p->tab);
    // With C (order 5, after A), A (10) and B (20), the first pass turns C A B into A C B and the
    // second moves nothing. The page count caps the passes, so pages that name each other in a
    // circle still come to an end.
    for (int pass = 0; pass < m_pages.size(); ++pass) {
        bool moved = false;
        for (const HubPage* p : std::as_const(byOrder)) {
            const HubTab anchor = p->place.after == HubTab() ? p->place.before : p->place.after;
            if (anchor == HubTab() || anchor == p->tab || !order.contains(anchor))
                continue;
            // The anchor is looked up with the page already taken out, since removing it can shift
            // the anchor by one.
            QList<HubTab> without = order;
            without.removeOne(p->tab);
            const qsizetype at = without.indexOf(anchor) + (p->place.after == HubTab() ? 0 : 1);
            without.insert(at, p->tab);
            if (without != order) {
                order = without;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    m_order = order;
}

QList<HubTab> Hub::all() const
{
    return m_order;
}

// The pointer goes into m_pages: a later declare may move the list and leave it dangling.
const HubPage* Hub::page(HubTab tab) const
{
    for (const HubPage& p : m_pages)
        if (p.tab == tab)
            return &p;
    return nullptr;
}

std::optional<HubTab> Hub::fromRawValue(const QString& raw) const
{
    for (HubTab tab : m_order)
        if (tab.rawValue() == raw)
            return tab;
    return std::nullopt;
}

QString Hub::title(HubTab tab) const
{
    const HubPage* p = page(tab);
    return p && p->title ? p->title() : QString();
}

HubTab Hub::visible(HubTab tab) const
{
    const HubPage* p = page(tab);
    return p && p->needsAI && !m_ai ? HubTabs::home : tab;
}
