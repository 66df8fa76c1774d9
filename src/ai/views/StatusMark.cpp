/*
 * Paints a fixed 14-by-14 mark from the two values given to setStatus(): the status text picks the
 * dot's colour, and the testing flag replaces the dot with a spinner. While testing, an endless
 * animation updates m_angle and asks for a repaint at each step.
 */
#include "ai/views/StatusMark.h"

#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/SystemColor.h"

#include <QPainter>
#include <QVariantAnimation>

StatusMark::StatusMark(QWidget* parent)
    : QWidget(parent)
    , m_spin(new QVariantAnimation(this))
{
    setFixedSize(14, 14);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
    });
}

QColor StatusMark::colourFor(const QString& status)
{
    if (status == QLatin1String("calisiyor"))
        return SystemColor::green();
    if (status == QLatin1String("limit"))
        return SystemColor::yellow();
    if (status == QLatin1String("hata"))
        return Palette::tongue();
    // An empty or unrecognised status ends up here.
    return Draw::faded(Palette::muted(), 0.5);
}

QColor StatusMark::colour() const
{
    return colourFor(m_status);
}

void StatusMark::setStatus(const QString& status, bool testing)
{
    m_status = status;
    m_testing = testing;
    if (testing)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void StatusMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (m_testing) {
        // The spinner, at 0.6 of the frame.
        const qreal r = 7 * 0.6;
        p.setPen(QPen(Palette::muted(), 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles counter-clockwise in sixteenths of a degree, so the minus makes the
        // spinner turn clockwise. At 90 degrees the arc starts at -1440 and spans 4320, three
        // quarters of a circle.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), int(-m_angle * 16), 270 * 16);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour());
    p.drawEllipse(centre, 4.5, 4.5);
}
