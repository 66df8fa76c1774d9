/*
 * Shows a fraction as a dial with a title and a detail beside it. Two numbers are kept: m_value is
 * the latest fraction and gives the percent text, while m_shown gives the arc and its colour.
 * setValue() decides whether m_shown glides to m_value, jumps there or follows without a repaint.
 */
#include "system/views/MachineRing.h"

#include "system/MachineFigures.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

MachineRing::MachineRing(QWidget* parent)
    : QWidget(parent)
    , m_glide(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(88);
    m_glide->setDuration(600);
    m_glide->setEasingCurve(QEasingCurve::InOutQuad);
    // A step that lands on m_value repaints even within 33 ms of the last frame, so the arc does
    // not stop short of its end.
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        // 30 frames a second are plenty for a slow glide, and half the cost.
        if (!m_frame.isValid() || m_frame.elapsed() >= 33 || m_shown == m_value) {
            m_frame.restart();
            // The same square that paintEvent() uses for the dial and the percent text; the two
            // have to be changed together.
            update(12, 12, 64, 64); // only the dial moves
        }
    });
}

void MachineRing::setValue(double value, bool animated)
{
    if (value == m_value)
        return;
    // Has to be compared before m_value is overwritten.
    const bool sameText = MachineFigures::percentText(value) == MachineFigures::percentText(m_value);
    m_value = value;
    // A glide under way gets the new end and runs on; its 600 ms do not start again.
    if (m_glide->state() == QAbstractAnimation::Running) {
        m_glide->setEndValue(value);
        return;
    }
    // Changes too small to see (the disk's free space, most memory samples)
    // are taken without a repaint; small ones without a glide.
    const double step = std::abs(value - m_shown);
    // From 0.500 to 0.502 the step is 0.002, so nothing is repainted if the percent text stays the
    // same. If the text differs, the next case repaints, so slow creep cannot go unseen past a
    // change of the number.
    if (step < 0.003 && sameText) {
        m_shown = value;
        return;
    }
    // A hidden ring takes the value at once, so it does not glide from an old one when it appears.
    if (!animated || !isVisible() || step < 0.02) {
        m_shown = value;
        update();
        return;
    }
    m_glide->setStartValue(m_shown);
    m_glide->setEndValue(value);
    m_glide->start();
}

void MachineRing::setTexts(const QString& title, const QString& detail)
{
    if (title == m_title && detail == m_detail)
        return;
    m_title = title;
    m_detail = detail;
    update();
}

void MachineRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Draw::tile(p, rect(), 14, Palette::rgb(1, 1, 1, 0.04), Palette::rgb(1, 1, 1, 0.06));

    // The dial, its stroke inside the 64 × 64 square.
    const QRectF dial = QRectF(12, 12, 64, 64).adjusted(4.5, 4.5, -4.5, -4.5);
    p.setPen(QPen(Palette::rgb(1, 1, 1, 0.08), 9));
    p.drawEllipse(dial);
    p.setPen(QPen(MachineFigures::levelColour(m_shown), 9, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, with positive ones running anticlockwise.
    // Starting at 90 × 16, the top, a fraction of 0.25 gives -1440, a quarter turn clockwise.
    const int span = int(-MachineFigures::arcFraction(m_shown) * 360 * 16); // clockwise from the top
    p.drawArc(dial, 90 * 16, span);
    p.setPen(Palette::ink());
    p.setFont(Draw::font(15, QFont::Bold));
    p.drawText(QRectF(12, 12, 64, 64), Qt::AlignCenter, MachineFigures::percentText(m_value));

    const double x = 12 + 64 + 12;
    const QRectF texts(x, 12, width() - x - 12, 64);
    const QFont titleFont = Draw::font(13, QFont::DemiBold);
    const QFont detailFont = Draw::font(11);
    const double h1 = QFontMetricsF(titleFont).height();
    const double h2 = QFontMetricsF(detailFont).height();
    // Centres the two lines and the gap of 2 between them, as one block, on the dial's height.
    const double top = texts.center().y() - (h1 + 2 + h2) / 2;
    p.setFont(titleFont);
    p.drawText(QRectF(x, top, texts.width(), h1), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setFont(detailFont);
    p.setPen(Palette::muted());
    p.drawText(QRectF(x, top + h1 + 2, texts.width(), h2), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(detailFont).elidedText(m_detail, Qt::ElideRight, texts.width()));
}
