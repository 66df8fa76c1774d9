/*
 * Paints a small round button by hand on top of QAbstractButton, which supplies the clicking.
 */
#include "system/views/RoundButton.h"

#include "system/views/MachineSymbols.h"
#include "ui/Panel.h"

#include <QPainter>

RoundButton::RoundButton(const QString& symbol, const QString& tip, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setFixedSize(22, 22);
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
}

void RoundButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.4);
    p.setPen(Qt::NoPen);
    // Pressed wins over hovered, since the pointer is normally over a button being pressed.
    p.setBrush(Palette::rgb(1, 1, 1, isDown() ? 0.14 : underMouse() ? 0.1 : 0.06));
    p.drawEllipse(QRectF(rect()));
    // The inset of 6 leaves the symbol 10 × 10 of the 22.
    MachineSymbols::paint(p, m_symbol, QRectF(rect()).adjusted(6, 6, -6, -6), Palette::muted());
}
