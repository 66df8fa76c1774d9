/*
 * Paints one app's row by hand and reports clicks through two callbacks. set() stores what the
 * owner passes in and schedules a repaint, and paintEvent() then lays the parts out from left to
 * right. The cross is the one real child widget: resizeEvent() places it, and paintEvent() keeps
 * 40 pixels free for it on the right. A click does not change m_ticked here; the new tick shows
 * once the owner calls set() again.
 */
#include "system/views/AppRow.h"

#include "base/Lang.h"
#include "system/views/MachineSymbols.h"
#include "system/views/RoundButton.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

QIcon iconFor(const QString& name)
{
    if (name.isEmpty())
        return {};
    // A QIcon made from a missing path is not null, so the file is checked first. A null icon
    // makes paintEvent() leave out the icon column.
    if (QFileInfo(name).isAbsolute())
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    return QIcon::fromTheme(name);
}

} // namespace

AppRow::AppRow(QWidget* parent)
    : QWidget(parent)
    , m_quit(new RoundButton(QStringLiteral("xmark"), QString(), this))
{
    setFixedHeight(37);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_quit->setToolTip(L("Bunu kapat (önce sorar)", "Quit this one (asks first)"));
    connect(m_quit, &QAbstractButton::clicked, this, [this] {
        if (onQuit)
            onQuit();
    });
}

void AppRow::set(const AppLoad& load, const QString& figures, double fraction, bool ticked)
{
    // Looked up only when the name changes, so repeated figures for the same app cost no file
    // check or theme search.
    if (load.app.icon != m_iconName) {
        m_iconName = load.app.icon;
        m_icon = iconFor(m_iconName);
    }
    m_load = load;
    m_figures = figures;
    m_fraction = fraction;
    m_ticked = ticked;
    update();
}

void AppRow::setQuitAllowed(bool allowed, const QString& reason)
{
    m_quit->setEnabled(allowed);
    m_quit->setToolTip(allowed ? L("Bunu kapat (önce sorar)", "Quit this one (asks first)") : reason);
}

double AppRow::barWidth(double width, double fraction)
{
    // Never under 4, the bar's height, so a tiny share still shows as a dot: 254 × 0.01 gives
    // 2.54, drawn as 4. There is no upper limit, so a fraction above 1 would run past the track.
    return std::max(4.0, width * fraction);
}

void AppRow::resizeEvent(QResizeEvent*)
{
    m_quit->move(width() - 8 - m_quit->width(), (height() - m_quit->height()) / 2);
}

void AppRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the row, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle)
        onToggle();
}

void AppRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_ticked)
        Draw::tile(p, rect(), 10, Draw::faded(Palette::tongue(), 0.12));
    double x = 8;
    MachineSymbols::checkbox(p, QRectF(x, (height() - 16) / 2.0, 16, 16), m_ticked);
    x += 16 + 10;
    if (!m_icon.isNull()) {
        m_icon.paint(&p, QRect(int(x), (height() - 22) / 2, 22, 22));
        x += 22 + 10;
    }
    // Texts and bar end here. At 360 wide this is 320; with an icon x is 66, which leaves w = 254.
    const double right = width() - 8 - 22 - 10;
    const double w = std::max(0.0, right - x);

    const QFont nameFont = Draw::font(12, QFont::DemiBold);
    const QFont figuresFont = Draw::font(11);
    const double lineHeight = QFontMetricsF(nameFont).height();
    const double top = (height() - (lineHeight + 4 + 4)) / 2;
    // The figures get at most 60% of the room, so a long text cannot push the name out: of 254
    // they take up to 152.4, and the name keeps at least 93.6 after the gap of 8.
    const double figuresWidth = std::min(w * 0.6, QFontMetricsF(figuresFont).horizontalAdvance(m_figures) + 1);
    p.setFont(figuresFont);
    p.setPen(Palette::muted());
    p.drawText(QRectF(right - figuresWidth, top, figuresWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
               QFontMetricsF(figuresFont).elidedText(m_figures, Qt::ElideRight, figuresWidth));
    const double nameWidth = std::max(0.0, w - figuresWidth - 8);
    p.setFont(nameFont);
    p.setPen(Palette::ink());
    p.drawText(QRectF(x, top, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont).elidedText(m_load.name, Qt::ElideRight, nameWidth));

    const QRectF track(x, top + lineHeight + 4, w, 4);
    p.fillPath(Draw::capsule(track), Palette::rgb(1, 1, 1, 0.06));
    p.fillPath(Draw::capsule(QRectF(track.topLeft(), QSizeF(barWidth(w, m_fraction), 4))),
               Draw::faded(Palette::tongue(), 0.85));
}
