/*
 * Styles a combo box with a style sheet that hides the stock arrow, then paints a chevron over the
 * finished box in the strip the sheet leaves free.
 */
#include "ui/MenuBox.h"

#include "ui/Panel.h"

#include <QPainter>

namespace {

const char* kStyle =
    "QComboBox { background: rgba(255,255,255,20); color: rgb(237,230,255); border: none; border-radius: 8px;"
    " padding: 4px 0 4px 10px; font-size: 12px; }"
    "QComboBox::drop-down { border: none; width: 20px; }"
    "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
    "QComboBox QAbstractItemView { background: rgb(52,28,82); color: rgb(237,230,255);"
    " selection-background-color: rgb(194,173,255); selection-color: rgb(28,15,61); }";

} // namespace

MenuBox::MenuBox(QWidget* parent)
    : QComboBox(parent)
{
    setStyleSheet(QString::fromLatin1(kStyle));
}

void MenuBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::muted(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The centre lies 13 from the right edge and the arms reach 4 to each side, so the chevron
    // covers 9 to 17 from the edge, inside the 20 wide drop-down.
    const QPointF c(width() - 13, height() / 2.0);
    p.drawPolyline(QPolygonF{c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)});
}
