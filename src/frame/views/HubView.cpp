/*
 * Shows one hub page at a time under a row of tabs, each page in a scroll area of its own within a
 * stack. A picked tab is only stored in the Hub; its tabChanged signal then leads to showPage,
 * which works out the page to show and sets header and stack to it. Adding a page or hiding a tab
 * rebuilds the row, so pages may arrive in any order after construction.
 */
#include "frame/views/HubView.h"

#include "base/Lang.h"
#include "frame/views/HubHeader.h"

#include "ui/BellyPanel.h"
#include "ui/PanelFill.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

HubView::HubView(Hub& hub, bool showNewsOnOpen, QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_showNewsOnOpen(showNewsOnOpen)
    , m_header(new HubHeader(hub, this))
    , m_stack(new QStackedWidget(this))
{
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_stack);
    m_stack->setFixedHeight(pageHeight);

    m_header->onPick = [this](HubTab tab) { go(tab); };
    rebuildTabs();
    connect(&hub, &Hub::tabChanged, this, [this] { showPage(true); });
    showPage(false);
}

// Two fallbacks in turn: the hub may name another tab for this one, and if that tab has no page
// here, home is shown. Only the display falls back; the hub's stored tab stays as it is.
HubTab HubView::shownFor(HubTab tab) const
{
    const HubTab page = m_hub.visible(tab);
    return m_pages.contains(page) ? page : HubTabs::home;
}

void HubView::go(HubTab tab)
{
    m_hub.setTab(m_hub.visible(tab));
}

bool HubView::offers(HubTab tab) const
{
    return m_pages.contains(tab);
}

void HubView::setPage(HubTab tab, QWidget* page)
{
    // A null page leaves an earlier page for the tab in place.
    if (!page)
        return;
    // removeWidget does not delete, so the old area is deleted here, and only later, as one of its
    // own handlers may still be running.
    if (QScrollArea* old = m_pages.take(tab)) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_pages.insert(tab, wrap(page));
    rebuildTabs();
    // The stored tab may have been waiting for this page with home shown in its place; now it can
    // appear.
    showPage(false);
}

// Affects the button only: the page on show stays, even if it belongs to the hidden tab.
void HubView::hideTab(HubTab tab, bool hidden)
{
    if (m_hidden.contains(tab) == hidden)
        return;
    if (hidden)
        m_hidden.insert(tab);
    else
        m_hidden.remove(tab);
    rebuildTabs();
}

void HubView::relanguage()
{
    m_header->retitle();
    for (QScrollArea* page : std::as_const(m_pages)) {
        // Goes to the page inside the scroll area, and sendEvent returns only after the page has
        // handled it.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page->widget(), &change);
    }
    update();
}

void HubView::setBellyCount(int files)
{
    m_header->setCount(files);
}

QList<HubTab> HubView::tabs() const
{
    return m_header->tabs();
}

QWidget* HubView::currentPage() const
{
    const QScrollArea* area = m_pages.value(shown());
    return area ? area->widget() : nullptr;
}

void HubView::rebuildTabs()
{
    QList<HubTab> row;
    for (HubTab tab : m_hub.all()) {
        if (!m_pages.contains(tab))
            continue;
        // A tab the hub would swap for another gets no button, since a click on it would open a
        // different page.
        if (m_hub.visible(tab) != tab)
            continue;
        if (m_hidden.contains(tab))
            continue;
        row.append(tab);
    }
    m_header->setTabs(row);
}

QScrollArea* HubView::wrap(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFixedHeight(pageHeight);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(page);
    // The scroll area paints its page opaque; the hub's background must show.
    page->setAutoFillBackground(false);
    PanelFill::setPanelHeight(area, pageHeight);
    m_stack->addWidget(area);
    return area;
}

void HubView::showPage(bool animated)
{
    const HubTab page = shown();
    // Before the early return, so that the header is right even when the page on show does not
    // change.
    m_header->select(page, animated);
    QScrollArea* area = m_pages.value(page);
    if (!area || m_stack->currentWidget() == area)
        return;
    m_stack->setCurrentWidget(area);
    if (!animated || !isVisible())
        return;
    // Pages come in with a short fade.
    auto* effect = new QGraphicsOpacityEffect(area);
    area->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", area);
    fade->setDuration(180);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Dropping the effect ends the costlier drawing through it. The area owns the animation, so a
    // page replaced in mid-fade takes it along.
    connect(fade, &QPropertyAnimation::finished, area, [area] { area->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HubView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showPage(false);
}

void HubView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    BellyPanel::paint(p, rect());
}
