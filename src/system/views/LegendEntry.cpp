/*
 * Paints one legend entry and asks the layout for just the width its texts need. sizeHint() and
 * paintEvent() each add up the same bar, gaps and text widths, so a change to one has to be made
 * in the other.
 */
#include "system/views/LegendEntry.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>

namespace {

const QFont& titleFont()
{
    static const QFont f = Draw::font(11);
    return f;
}

const QFont& valueFont()
{
    static const QFont f = Draw::font(11, QFont::Bold);
    return f;
}

} // namespace

LegendEntry::LegendEntry(const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LegendEntry::set(const QString& title, const QString& value)
{
    // Unchanged texts cost neither a new layout nor a repaint.
    if (title == m_title && value == m_value)
        return;
    m_title = title;
    m_value = value;
    updateGeometry();
    update();
}

QSize LegendEntry::sizeHint() const
{
    // With a title 40 wide and a value 25 wide this is 12 + 6 + 40 + 6 + 25 = 89, plus one spare
    // pixel. paintEvent() then starts the value at 18 + 40 + 6 = 64.
    const int w = 12 + 6 + QFontMetrics(titleFont()).horizontalAdvance(m_title) + 6
                  + QFontMetrics(valueFont()).horizontalAdvance(m_value);
    return {w + 1, QFontMetrics(titleFont()).height()};
}

void LegendEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    p.drawRoundedRect(QRectF(0, height() / 2.0 - 1.5, 12, 3), 2, 2);
    const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(m_title);
    p.setFont(titleFont());
    p.setPen(Palette::muted());
    p.drawText(QRect(18, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setFont(valueFont());
    p.setPen(Palette::ink());
    p.drawText(QRect(18 + titleWidth + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_value);
}
