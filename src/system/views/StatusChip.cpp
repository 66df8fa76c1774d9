/*
 * Paints a dot and a word on a tinted capsule whose size follows the word.
 */
#include "system/views/StatusChip.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>

StatusChip::StatusChip(QWidget* parent)
    : QWidget(parent)
{
    setFont(Draw::font(11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusChip::setChip(const MachineFigures::Chip& chip)
{
    if (chip.text == m_chip.text && chip.colour == m_chip.colour)
        return;
    m_chip = chip;
    // The width depends on the text, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize StatusChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // Margin, dot and gap add up to the 22 at which paintEvent() starts the text. A word 40 wide
    // gives a chip 72 wide.
    return {10 + 7 + 5 + fm.horizontalAdvance(m_chip.text) + 10, 5 + fm.height() + 5};
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Draw::capsule(rect()), Draw::faded(m_chip.colour, 0.15));
    p.setPen(Qt::NoPen);
    p.setBrush(m_chip.colour);
    p.drawEllipse(QRectF(10, height() / 2.0 - 3.5, 7, 7));
    p.setPen(Palette::ink());
    p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, m_chip.text);
}
