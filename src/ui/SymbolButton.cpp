/*
 * Measures and draws a flat button from its Style. The size hint and the painting use the same
 * symbol size, padding and spacing, so the content fits the fixed size. Hover is a flag set by the
 * enter and leave handlers, pressing comes from isDown(), and both change colours only, never the
 * layout.
 */
#include "ui/SymbolButton.h"

#include "ui/Draw.h"
#include "ui/Symbol.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

SymbolButton::SymbolButton(const QString& symbol, const QString& text, const Style& style, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_style(style)
{
    setText(text);
    setFont(style.font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double SymbolButton::symbolSize() const
{
    // A 12 pixel font gives 13.2, rounded to 13. The style's font needs a pixel size: one set in
    // points reports -1 here, and the callers then leave out the symbol and its spacing.
    return m_symbol.isEmpty() ? 0 : std::round(m_style.font.pixelSize() * 1.1);
}

QSize SymbolButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    const double symbol = symbolSize();
    const double width = (symbol > 0 ? symbol + m_style.spacing : 0) + fm.horizontalAdvance(text());
    return {int(std::ceil(width)) + 2 * m_style.padX, int(std::ceil(std::max(fm.height(), symbol))) + 2 * m_style.padY};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_style.fill.alpha() > 0) {
        p.fillPath(Draw::capsule(box), m_style.fill);
        if (m_hover || isDown())
            p.fillPath(Draw::capsule(box), Draw::faded(Qt::white, isDown() ? 0.22 : 0.14));
    }
    QColor ink = m_style.text;
    // Without a capsule the ink itself gives the feedback: 125 brightens it under the pointer,
    // while a factor below 100 darkens, so 90 dims it during a press.
    if (m_style.fill.alpha() == 0 && (m_hover || isDown()))
        ink = ink.lighter(isDown() ? 90 : 125);
    const double symbol = symbolSize();
    double x = m_style.padX;
    if (symbol > 0) {
        Symbol::paint(p, m_symbol, QRectF(x, box.center().y() - symbol / 2, symbol, symbol), ink);
        x += symbol + m_style.spacing;
    }
    p.setFont(font());
    p.setPen(ink);
    p.drawText(QRectF(x, 0, box.width() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void SymbolButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
