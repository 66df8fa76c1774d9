/*
 * Draws the hub's tabs as a row of buttons whose width follows their state, with one coloured
 * capsule behind the selected one. The buttons paint their own icon, title, dot and count, while
 * the header paints the capsule. A change of selection, count, dot or title alters a button's size
 * hint, so the header first activates its layout and then reads the capsule's place from the
 * button's new geometry.
 */
#include "frame/views/HubHeader.h"

#include "base/Lang.h"
#include "ui/Accent.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kIconSize = 11;
constexpr int kTitleSize = 12;
constexpr int kSpacing = 6;
constexpr int kCountSize = 10;
constexpr int kDotSize = 6;

} // namespace

// ---------------------------------------------------------------- tab button

HubTabButton::HubTabButton(HubPage page, QWidget* parent)
    : QAbstractButton(parent)
    , m_page(std::move(page))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    retitle();
}

void HubTabButton::retitle()
{
    // Title and tip are functions, so calling them again picks up a changed language. A page
    // without a title shows its tab's raw value, and one without a tip repeats its title.
    setText(m_page.title ? m_page.title() : m_page.tab.rawValue());
    setToolTip(m_page.tip ? m_page.tip() : text());
    updateGeometry();
    update();
}

void HubTabButton::setSelected(bool on)
{
    if (on == m_selected)
        return;
    m_selected = on;
    // Tabs other than home show their title only while selected, so the width changes and the
    // layout has to ask again.
    updateGeometry();
    update();
}

void HubTabButton::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

void HubTabButton::setDot(const std::optional<QColor>& colour)
{
    if (colour == m_dot)
        return;
    m_dot = colour;
    updateGeometry();
    update();
}

// Has to add up the same fonts, gaps and padding as paintEvent, or the painted parts would not fit
// the button. An 11 wide icon gives 11 + 2 * 10 = 31 unselected; selected with a 40 wide title it
// gives 11 + 6 + 40 + 2 * 12 = 81.
QSize HubTabButton::sizeHint() const
{
    const bool belly = home();
    const QFontMetrics icon(Draw::font(kIconSize, QFont::DemiBold));
    const QFontMetrics title(Draw::font(kTitleSize, belly ? QFont::Bold : QFont::DemiBold));
    const QFontMetrics count(Draw::font(kCountSize, QFont::Bold));
    int w = icon.horizontalAdvance(m_page.symbol);
    int h = std::max(icon.height(), title.height());
    if (belly || m_selected)
        w += kSpacing + title.horizontalAdvance(text());
    if (m_dot)
        w += kSpacing + kDotSize;
    if (belly) {
        // The 12 leaves 6 on each side of the digits inside the badge.
        w += kSpacing + count.horizontalAdvance(countText()) + 12;
        h = std::max(h, count.height() + 2);
    }
    const int pad = (m_selected || belly) ? 12 : 10;
    return {w + 2 * pad, h + 14};
}

void HubTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool belly = home();
    // The half-pixel inset keeps the 1 wide outline inside the widget: a width of 100 runs from
    // 0.5 to 99.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The selected capsule is the header's, so that it can glide.
    if (!m_selected) {
        if (belly) {
            p.fillPath(Draw::capsule(r), Draw::faded(Palette::tongue(), 0.12));
            p.setPen(QPen(Draw::faded(Palette::tongue(), 0.55), 1));
            p.drawPath(Draw::capsule(r));
        } else {
            p.fillPath(Draw::capsule(r), Palette::surface());
        }
    }
    const QColor ink = m_selected ? Palette::bottom() : (belly ? Palette::tongue() : Palette::ink());
    const int pad = (m_selected || belly) ? 12 : 10;
    qreal x = pad;
    p.setPen(ink);
    const QFont iconFont = Draw::font(kIconSize, QFont::DemiBold);
    p.setFont(iconFont);
    const QString g = m_page.symbol;
    const int gw = QFontMetrics(iconFont).horizontalAdvance(g);
    p.drawText(QRectF(x, 0, gw, height()), Qt::AlignCenter, g);
    x += gw;
    if (belly || m_selected) {
        const QFont titleFont = Draw::font(kTitleSize, belly ? QFont::Bold : QFont::DemiBold);
        p.setFont(titleFont);
        const int tw = QFontMetrics(titleFont).horizontalAdvance(text());
        x += kSpacing;
        p.drawText(QRectF(x, 0, tw, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += tw;
    }
    if (m_dot) {
        x += kSpacing;
        p.setPen(Qt::NoPen);
        p.setBrush(*m_dot);
        p.drawEllipse(QRectF(x, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
        x += kDotSize;
    }
    if (belly) {
        const QFont countFont = Draw::font(kCountSize, QFont::Bold);
        const QFontMetrics fm(countFont);
        x += kSpacing;
        const QRectF badge(x, (height() - fm.height() - 2) / 2.0, fm.horizontalAdvance(countText()) + 12,
                           fm.height() + 2);
        // The capsule below may have the tongue's colour itself, where a tongue-tinted badge would
        // not show, so the selected one is white.
        p.fillPath(Draw::capsule(badge), m_selected ? Draw::faded(Qt::white, 0.35) : Draw::faded(Palette::tongue(), 0.25));
        p.setFont(countFont);
        p.setPen(ink);
        p.drawText(badge, Qt::AlignCenter, countText());
    }
}

// ---------------------------------------------------------------- header

HubHeader::HubHeader(const Hub& hub, QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_row(new QHBoxLayout(this))
    , m_glide(new QVariantAnimation(this))
{
    m_row->setContentsMargins(14, 12, 14, 2);
    m_row->setSpacing(6);
    // A short spring-like glide of the selected capsule.
    m_glide->setDuration(320);
    // OutBack runs a little past the target and returns, so the capsule may briefly leave the
    // button's bounds.
    m_glide->setEasingCurve(QEasingCurve::OutBack);
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_capsule = v.toRectF();
        update();
    });
}

void HubHeader::setTabs(const QList<HubTab>& tabs)
{
    // Home is taken out wherever it stands and appended once: home, chat, settings becomes chat,
    // settings, home. It gets a button even when `tabs` lacks it.
    QList<HubTab> order;
    for (HubTab tab : tabs)
        if (tab != HubTabs::home)
            order.append(tab);
    order.append(HubTabs::home);
    if (order == m_order)
        return;
    // The count is stored only in the home button, so it is read before the buttons are deleted;
    // the dots have their own store in m_dots.
    const int count = m_buttons.contains(HubTabs::home) ? m_buttons[HubTabs::home]->count() : 0;
    // Deleting a layout item leaves its widget alive, so the buttons are deleted separately below.
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_order = order;
    for (HubTab tab : order) {
        // The stretch before home takes up the spare width and pushes home to the right end.
        if (tab == HubTabs::home)
            m_row->addStretch(1);
        const HubPage* page = m_hub.page(tab);
        auto* b = new HubTabButton(page ? *page : HubPage{.tab = tab}, this);
        b->setSelected(tab == m_selected);
        connect(b, &QAbstractButton::clicked, this, [this, tab] {
            if (onPick)
                onPick(tab);
        });
        m_row->addWidget(b);
        m_buttons.insert(tab, b);
    }
    m_buttons[HubTabs::home]->setCount(count);
    for (auto it = m_dots.begin(); it != m_dots.end(); ++it)
        if (HubTabButton* b = m_buttons.value(it.key()))
            b->setDot(it.value());
    // Lays the row out now instead of on a later event, since targetCapsule reads the buttons'
    // geometry.
    m_row->activate();
    m_capsule = targetCapsule();
    update();
}

void HubHeader::select(HubTab tab, bool animated)
{
    m_selected = tab;
    for (HubTabButton* b : std::as_const(m_buttons))
        b->setSelected(b->tab() == tab);
    m_row->activate();
    const QRectF target = targetCapsule();
    // m_capsule keeps the last step of a stopped glide, so the next one starts from there without
    // a jump.
    m_glide->stop();
    // With no earlier place to start from, or while hidden, the capsule goes straight to its
    // target.
    if (animated && !m_capsule.isEmpty() && isVisible()) {
        m_glide->setStartValue(m_capsule);
        m_glide->setEndValue(target);
        m_glide->start();
    } else {
        m_capsule = target;
        update();
    }
}

void HubHeader::setCount(int count)
{
    if (HubTabButton* b = m_buttons.value(HubTabs::home))
        b->setCount(count);
    m_row->activate();
    // A running glide writes m_capsule at each step, so the place is set here only when none runs.
    if (m_glide->state() != QAbstractAnimation::Running)
        m_capsule = targetCapsule();
    update();
}

void HubHeader::setDot(HubTab tab, const std::optional<QColor>& colour)
{
    // Stored even when the tab has no button now; setTabs puts the dot on once it gets one.
    if (colour)
        m_dots.insert(tab, *colour);
    else
        m_dots.remove(tab);
    if (HubTabButton* b = m_buttons.value(tab))
        b->setDot(colour);
    m_row->activate();
    if (m_glide->state() != QAbstractAnimation::Running)
        m_capsule = targetCapsule();
    update();
}

void HubHeader::retitle()
{
    for (HubTabButton* b : std::as_const(m_buttons))
        b->retitle();
    m_row->activate();
    m_capsule = targetCapsule();
    update();
}

QRectF HubHeader::targetCapsule() const
{
    // A selected tab without a button in the row gives an empty rectangle, and paintEvent then
    // draws no capsule.
    const HubTabButton* b = m_buttons.value(m_selected);
    return b ? QRectF(b->geometry()) : QRectF();
}

void HubHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_glide->state() != QAbstractAnimation::Running)
        m_capsule = targetCapsule();
}

void HubHeader::paintEvent(QPaintEvent*)
{
    if (m_capsule.isEmpty())
        return;
    // Qt paints a parent before its children, so the capsule lies beneath the buttons; the
    // selected one leaves out its own background to let it show.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const HubPage* page = m_hub.page(m_selected);
    // The colour is that of the newly selected page from the first step of a glide; only the place
    // is animated.
    p.fillPath(Draw::capsule(m_capsule), page && page->accent ? page->accent() : Palette::tongue());
}
