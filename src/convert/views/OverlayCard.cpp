/*
 * Shows one card at a time and lets only one answer through per showing: begin() hands out a
 * number, open() shows the view and arms the time-out, and claim() checks an answer against that
 * number.
 */
#include "convert/views/OverlayCard.h"

#include "convert/CardPlacement.h"
#include "convert/views/CardView.h"
#include "frame/Timers.h"
#include "mascot/views/Bubble.h"
#include "platform/views/ShapedWindow.h"

#include <QScreen>
#include <QWidget>

OverlayCard::OverlayCard(Timers& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
{
}

OverlayCard::~OverlayCard()
{
    hide(false);
}

int OverlayCard::begin()
{
    hide(false);
    m_answered = false;
    // The new number makes answers of earlier showings fail: with 4 on screen, claim(3) is false.
    return ++m_showing;
}

void OverlayCard::open(QWidget* anchor, CardView* view, int timeoutMs, std::function<void()> timeout)
{
    view->stillPictures = stillPictures;
    if (anchor) {
        std::optional<QRect> visible;
        if (QScreen* screen = anchor->screen())
            visible = screen->availableGeometry();
        view->setGeometry(CardPlacement::place(anchor->frameGeometry(), view->size(), visible));
    }
    if (shape)
        new ShapedWindow(view, shape);
    view->show();
    view->raise();
    view->startEntrance(1.0);
    fade(view, true);
    m_panel = view;

    auto* token = new QObject(this);
    // Ties the time-out to this showing; hide() deletes the token.
    m_timeout = token;
    m_timers.schedule(QStringLiteral("cardTimeout"), timeoutMs, 0, token, std::move(timeout));
}

void OverlayCard::stepAside(const QRect& area)
{
    if (!m_panel || area.isEmpty())
        return;
    std::optional<QRect> visible;
    if (QScreen* screen = m_panel->screen())
        visible = screen->availableGeometry();
    m_panel->move(Bubble::beside(m_panel->geometry(), visible, area));
}

bool OverlayCard::claim(int showing)
{
    if (showing != m_showing || m_answered)
        return false;
    // Set before anything else happens, so a second answer during the fade is refused.
    m_answered = true;
    hide(true);
    return true;
}

void OverlayCard::hide(bool animated)
{
    delete m_timeout;
    if (!m_panel)
        return;
    // m_panel is emptied first, so isShown() is already false while the old card fades.
    std::exchange(m_panel, nullptr)->dismiss(animated);
}
