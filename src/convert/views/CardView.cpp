/*
 * Draws a speech-bubble card with a tail and handles the mouse for its buttons, while a subclass
 * supplies the body's height, the button layout and the content. layOut() refills m_buttons before
 * each paint and each hit test, and m_hover and m_pressed are indices into that list, so a
 * subclass has to keep the order of its buttons stable between calls. A press remembers its
 * button, and the release runs the action only over the same one.
 */
#include "convert/views/CardView.h"

#include "convert/RingLook.h"
#include "convert/Spring.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr double kTailWidth = 22;
constexpr double kTailHeight = 10;
constexpr double kSide = 10;
constexpr double kBottom = 4;

// The point under the card, its sides bowing slightly inward.
QPainterPath tail(const QRectF& r)
{
    QPainterPath path(r.topLeft());
    path.quadTo(QPointF(r.center().x() - 3, r.top() + 2), QPointF(r.center().x(), r.bottom()));
    path.quadTo(QPointF(r.center().x() + 3, r.top() + 2), r.topRight());
    path.closeSubpath();
    return path;
}

} // namespace

CardView::CardView(QSize size)
    : OverlayPanel(size)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

QRectF CardView::body() const
{
    // The body is placed from the bottom up, so a taller one grows upward and the tail stays where
    // it is. In a panel 200 high the body ends at 186, and one 90 high starts at 96.
    const double bottom = height() - kBottom - kTailHeight;
    return QRectF(kSide, bottom - bodyHeight(), width() - 2 * kSide, bodyHeight());
}

void CardView::paintEvent(QPaintEvent*)
{
    const QRectF card = body();
    // Must come before the loop below, which paints the buttons this call puts in m_buttons.
    layOut(card);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With a damping of 0.72 the spring overshoots 1 before it settles. The scale follows it past
    // full size, but the opacity is clamped to the range the painter accepts.
    const double pop = stillPictures ? 1 : springValue(elapsed(), 0.32, 0.72);
    p.setOpacity(alpha() * std::clamp(pop, 0.0, 1.0));
    // Pops up from the tail's point.
    const QPointF anchor(width() / 2.0, height() - kBottom);
    const double scale = 0.7 + 0.3 * pop;
    // Scaling between the two translations keeps the anchor fixed. It is the tail's tip: the body
    // ends 14 above the panel's bottom edge and the tail reaches 10 further down, which leaves
    // kBottom.
    p.translate(anchor);
    p.scale(scale, scale);
    p.translate(-anchor);

    QPainterPath shape;
    shape.addRoundedRect(card, 20, 20);
    // The tail overlaps the card by half a pixel so that the union is one outline with no seam.
    shape = shape.united(tail(QRectF(card.center().x() - kTailWidth / 2, card.bottom() - 0.5, kTailWidth, kTailHeight + 0.5)));
    p.setPen(Qt::NoPen);
    // A soft shadow from four layers, 2 below the card. The strokes are 16, 12, 8 and 4 wide and
    // half of each lies outside the shape, so the layers reach 8, 6, 4 and 2 out and add up to the
    // darkest tone next to the card.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.22f / 4));
        QPainterPath grown = shape.translated(0, 2);
        QPainterPathStroker stroker;
        stroker.setWidth(i * 4);
        p.drawPath(stroker.createStroke(grown).united(grown));
    }
    p.setBrush(RingLook::paper());
    p.drawPath(shape);

    paintBody(p, card);
    // An empty m_hover equals no index, so no button is painted as hovered.
    for (int i = 0; i < m_buttons.size(); ++i)
        paintButton(p, m_buttons.at(i), m_hover == i);
}

void CardView::paintButton(QPainter& p, const Button& b, bool hover) const
{
    p.save();
    if (b.plain) {
        p.setPen(RingLook::soft());
        p.setFont(Draw::font(10, QFont::Bold));
        p.drawText(b.rect, Qt::AlignCenter, RingLook::glyph(b.icon));
        p.restore();
        return;
    }
    if (hover) {
        // Grows the button about its own centre in the painting only; hit tests keep using the
        // unscaled rect.
        const QPointF c = b.rect.center();
        p.translate(c);
        p.scale(1.03, 1.03);
        p.translate(-c);
    }
    const QColor fill = b.primary ? Draw::faded(Palette::tongue(), hover ? 0.88 : 1.0)
                                  : Draw::faded(RingLook::lilac(), hover ? 1.0 : 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(b.rect, 10, 10);

    const QColor ink = b.primary ? QColor(Qt::white) : RingLook::ink();
    p.setPen(ink);
    const QString glyph = RingLook::glyph(b.icon);
    QFont iconFont = Draw::font(11, QFont::Bold);
    QFont textFont = Draw::font(12, QFont::Bold);
    const QFontMetricsF iconMetrics(iconFont);
    QFontMetricsF textMetrics(textFont);
    double textWidth = textMetrics.horizontalAdvance(b.text);
    // Leaves 8 at either side and 6 between icon and text. A button 132 wide with an icon of 12
    // has 98 left for its text.
    const double room = b.rect.width() - 16 - iconMetrics.horizontalAdvance(glyph) - 6;
    // Shrinks to 85 % before it cuts.
    if (textWidth > room) {
        // Pixel sizes are whole numbers, so 10.2 becomes 10. The text is then measured again,
        // because the width decides where the content starts.
        textFont.setPixelSize(std::max(1, int(12 * 0.85)));
        textMetrics = QFontMetricsF(textFont);
        textWidth = textMetrics.horizontalAdvance(b.text);
    }
    const QString text = textMetrics.elidedText(b.text, Qt::ElideRight, room);
    // textWidth is still that of the uncut text, so it is capped at room to keep icon and text
    // centred when the text was cut.
    const double total = iconMetrics.horizontalAdvance(glyph) + 6 + std::min(textWidth, room);
    double x = b.rect.center().x() - total / 2;
    p.setFont(iconFont);
    p.drawText(QRectF(x, b.rect.top(), iconMetrics.horizontalAdvance(glyph), b.rect.height()), Qt::AlignCenter, glyph);
    x += iconMetrics.horizontalAdvance(glyph) + 6;
    p.setFont(textFont);
    p.drawText(QRectF(x, b.rect.top(), std::min(textWidth, room) + 1, b.rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

const QList<CardView::Button>& CardView::buttons() const
{
    // Lays out afresh so that a hit test is right even before the first paint or after a change of
    // size.
    layOut(body());
    return m_buttons;
}

std::optional<int> CardView::buttonAt(QPointF point) const
{
    // Called for its effect of refilling m_buttons. Where rects overlap, the first button in the
    // list wins.
    buttons();
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i).rect.contains(point))
            return i;
    return std::nullopt;
}

void CardView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> over = buttonAt(event->position());
    // Repaints only when the pointer crosses into or out of a button, not on every move.
    if (over != m_hover) {
        m_hover = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = buttonAt(event->position());
}

void CardView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared on any release, so a press never carries over to a later click. Dragging off the
    // button before letting go cancels it.
    const std::optional<int> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || buttonAt(event->position()) != pressed)
        return;
    // The action may close this panel: take a copy first.
    const std::function<void()> action = m_buttons.at(*pressed).action;
    // The copy keeps the function alive while it runs, even if the panel and its m_buttons are
    // destroyed meanwhile. Nothing after the call may touch this object.
    if (action)
        action();
}

void CardView::leaveEvent(QEvent* event)
{
    m_hover.reset();
    update();
    OverlayPanel::leaveEvent(event);
}

bool CardView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<int> over = buttonAt(help->pos());
        // buttonAt() has just refilled m_buttons, so the index is valid here. A button without a
        // tip hides one still showing from its neighbour.
        if (over && !m_buttons.at(*over).tip.isEmpty())
            QToolTip::showText(help->globalPos(), m_buttons.at(*over).tip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return OverlayPanel::event(event);
}
