/*
 * Paints one figure as a symbol and title above a value, fitting the value to the width at paint
 * time. The size hint does not depend on the text, so a new figure needs just a repaint and no new
 * layout.
 */
#include "system/views/StripChip.h"

#include "system/views/MachineSymbols.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>

StripChip::StripChip(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StripChip::setChip(const MachineFigures::StripChip& chip)
{
    // These three fields are all that paintEvent() reads.
    if (chip.symbol == m_chip.symbol && chip.title == m_chip.title && chip.value == m_chip.value)
        return;
    m_chip = chip;
    update();
}

void StripChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Draw::tile(p, rect(), 10, Palette::rgb(1, 1, 1, 0.04));

    // A margin of 9 on both sides: a chip 80 wide has 62 for its value.
    const double left = 9, inner = width() - 18;
    MachineSymbols::paint(p, m_chip.symbol, QRectF(left, 8, 10, 10), Palette::muted());
    p.setPen(Palette::muted());
    p.setFont(Draw::font(10, QFont::DemiBold));
    p.drawText(QRectF(left + 14, 6, inner - 14, 14), Qt::AlignLeft | Qt::AlignVCenter, m_chip.title);

    // The value shrinks down to 0.8 of its size before it is cut.
    QFont value = Draw::font(12, QFont::Bold);
    // Tries 12, 11 and 10 pixels and stops at the first that fits. If none does, the font stays at
    // 10 and elidedText() shortens the value.
    for (int px = 12; px >= 10; --px) {
        value.setPixelSize(px);
        if (QFontMetricsF(value).horizontalAdvance(m_chip.value) <= inner)
            break;
    }
    p.setFont(value);
    p.setPen(Palette::ink());
    p.drawText(QRectF(left, 22, inner, 17), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(value).elidedText(m_chip.value, Qt::ElideRight, inner));
}
