/*
 * Paints a tick box and its label as one button whose state changes only through set(): a click
 * leaves m_on alone, so the owner answers it with the new state and text.
 */
#include "system/views/TickButton.h"

#include "system/views/MachineSymbols.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>

TickButton::TickButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Draw::font(11, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
}

void TickButton::set(bool on, const QString& text)
{
    if (on == m_on && text == this->text())
        return;
    m_on = on;
    setText(text);
    updateGeometry();
    update();
}

QSize TickButton::sizeHint() const
{
    // Box, gap and text, plus one spare pixel; paintEvent starts the text at the same 16 + 6 = 22.
    return {16 + 6 + fontMetrics().horizontalAdvance(text()) + 1, std::max(16, fontMetrics().height())};
}

void TickButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    MachineSymbols::checkbox(p, QRectF(0, (height() - 16) / 2.0, 16, 16), m_on);
    p.setPen(Palette::ink());
    p.drawText(QRect(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
