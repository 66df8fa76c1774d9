/*
 * Draws disk findings as a thin capsule bar with a legend below; setReport keeps the segments and
 * their scale together, and each paint turns bytes into pixels from the current width, so a resize
 * needs no new report.
 */
#include "system/views/UsageBar.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>

UsageBar::UsageBar(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

void UsageBar::setReport(const DiskReport& report)
{
    m_segments = DiskFigures::segments(report);
    m_scale = DiskFigures::barScale(report);
    update();
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const QRectF bar(0, 0, w, 10);
    p.save();
    p.setClipPath(Draw::capsule(bar));
    double x = 0;
    for (const DiskFigures::Segment& s : m_segments) {
        const double sw = DiskFigures::segmentWidth(s.bytes, m_scale, w);
        p.fillRect(QRectF(x, 0, sw, 10), s.colour);
        // The extra pixel parts neighbours: widths 50 and 30 put the second segment at 51 and the
        // pale remainder at 82.
        x += sw + 1;
    }
    if (x < w)
        p.fillRect(QRectF(x, 0, w - x, 10), Palette::rgb(1, 1, 1, 0.08));
    p.restore();

    const QFont font = Draw::font(10);
    const QFontMetricsF fm(font);
    p.setFont(font);
    double lx = 0;
    const double y = 16 + fm.height() / 2;
    for (const DiskFigures::Segment& s : m_segments) {
        const double tw = fm.horizontalAdvance(s.title);
        // The dot and its gap take 10 pixels, so a 40-pixel title needs 50 and the next entry
        // starts at 60.
        if (lx + 10 + tw > w)
            break; // one line only
        p.setPen(Qt::NoPen);
        p.setBrush(s.colour);
        p.drawEllipse(QPointF(lx + 3, y), 3, 3);
        p.setPen(Palette::muted());
        p.drawText(QRectF(lx + 10, 16, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, s.title);
        lx += 10 + tw + 10;
    }
}
