/*
 * Flies a paw window holding an icon to a point, lets go there and flies back. Hand::carry sets up
 * the PawView and runs one sequential group of flight, pause and return, whose values move the
 * window and set its opacity. The drop callback runs when the group leaves the flight, the
 * finished callback after the window is hidden. m_group names the carry in force, and callbacks of
 * any other group do nothing.
 */
#include "convert/views/Hand.h"

#include "platform/views/Overlay.h"
#include "platform/views/ShapedWindow.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <utility>

// A plain painted window: its fields are set from outside, and the setter has to call update() for
// them to show.
class Hand::PawView : public QWidget {
public:
    PawView()
    {
        Overlay::prepare(this, true);
        resize(kSide, kSide);
    }

    QColor color = QColor::fromRgbF(0.47f, 0.33f, 0.93f);
    QImage icon;
    bool holding = true;
    double alpha = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(alpha);
        const double w = width(), h = height();
        // Drawn first so that the paw covers its upper part; any size fits 60 × 60.
        if (holding && !icon.isNull())
            p.drawImage(QRectF(w / 2 - 30, h - 64, 60, 60), icon);

        // Moves a colour the fraction f toward another and keeps its own alpha.
        auto blend = [](const QColor& c, double f, const QColor& to) {
            return QColor::fromRgbF(c.redF() + (to.redF() - c.redF()) * f, c.greenF() + (to.greenF() - c.greenF()) * f,
                                    c.blueF() + (to.blueF() - c.blueF()) * f, c.alphaF());
        };
        const QColor base = color.isValid() ? color : QColor::fromRgbF(0.47f, 0.33f, 0.93f);
        const QColor outline = blend(base, 0.35, Qt::black);
        const QColor highlight = blend(base, 0.45, Qt::white);

        // Ovals measured from the bottom edge, as the paw hangs down.
        auto oval = [&](double x, double yUp, double ow, double oh) {
            return QRectF(x * w, h - (yUp + oh) * h, ow * w, oh * h);
        };
        const QRectF pad = oval(0.18, 0.38, 0.64, 0.5);
        std::vector<QRectF> toes;
        for (auto [dx, dy] : {std::pair{-0.27, 0.0}, {-0.09, -0.06}, {0.09, -0.06}, {0.27, 0.0}})
            toes.push_back(oval(dx + 0.5 - 0.08, dy + 0.28, 0.16, 0.24));

        // A soft shadow 3 px below, under the fills only.
        p.setPen(Qt::NoPen);
        // Four passes with r at 8, 6, 4 and 2, each with an alpha of 19, add up toward the ovals.
        // The toes grow by half as much as the pad, being smaller.
        for (int r = 8; r >= 2; r -= 2) {
            p.setBrush(QColor(0, 0, 0, int(0.3 * 255 / 4)));
            p.drawEllipse(pad.translated(0, 3).adjusted(-r / 2.0, -r / 2.0, r / 2.0, r / 2.0));
            for (const QRectF& toe : toes)
                p.drawEllipse(toe.translated(0, 3).adjusted(-r / 4.0, -r / 4.0, r / 4.0, r / 4.0));
        }
        p.setBrush(base);
        p.drawEllipse(pad);
        for (const QRectF& toe : toes)
            p.drawEllipse(toe);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(outline, 2));
        p.drawEllipse(pad);
        for (const QRectF& toe : toes)
            p.drawEllipse(toe);
        p.setPen(Qt::NoPen);
        p.setBrush(highlight);
        p.drawEllipse(oval(0.36, 0.5, 0.28, 0.22));
    }
};

Hand::Hand(QObject* parent)
    : QObject(parent)
    , m_paw(new PawView)
{
}

Hand::~Hand()
{
    // The group goes first so that no animation outlives the paw it moves. The paw is a window
    // without a parent, so nothing else would delete it.
    delete m_group;
    delete m_paw;
}

QWidget* Hand::window() const
{
    return m_paw;
}

bool Hand::holding() const
{
    return m_paw->holding;
}

double Hand::flightSeconds(QPointF from, QPointF to)
{
    // 2200 pixels a second plus a fixed 0.45 s: 1100 pixels take 0.95 s.
    return std::hypot(to.x() - from.x(), to.y() - from.y()) / 2200.0 + 0.45;
}

// A carry still running is dropped: its finished callback never runs, nor its drop callback if it
// had not yet arrived.
void Hand::carry(const QImage& icon, const QColor& color, QPointF from, QPointF to,
                 std::function<void()> drop, std::function<void()> finished)
{
    // m_group is cleared before stop(), so the old group's handlers no longer see themselves as
    // current. deleteLater is needed because carry may be called from the drop callback, inside a
    // signal of that very group.
    if (QSequentialAnimationGroup* old = std::exchange(m_group, nullptr)) {
        old->stop();
        old->deleteLater();
    }
    m_paw->icon = icon;
    m_paw->color = color;
    m_paw->holding = true;
    m_paw->alpha = 0;
    m_paw->update();

    // The window's corner, placed so that kGrip lies on the given point: for 500, 300 it is 425,
    // 184.
    const QPointF start = from - kGrip;
    const QPointF end = to - kGrip;
    m_paw->setGeometry(QRect(start.toPoint(), QSize(kSide, kSide)));
    m_paw->show();
    m_paw->raise();

    auto* group = new QSequentialAnimationGroup(this);
    m_group = group;
    auto* flight = new QVariantAnimation(group);
    flight->setObjectName(QStringLiteral("flight"));
    flight->setDuration(int(std::lround(flightSeconds(from, to) * 1000)));
    flight->setStartValue(0.0);
    flight->setEndValue(1.0);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.3, 0), QPointF(0.2, 1), QPointF(1, 1));
    flight->setEasingCurve(curve);
    QPointer<PawView> paw(m_paw);
    // One step of either flight, with t as the share of the way from a to b.
    auto moveTo = [paw](QPointF a, QPointF b, double t, double alpha) {
        if (!paw)
            return;
        paw->move((a + (b - a) * t).toPoint());
        paw->alpha = alpha;
        paw->update();
    };
    connect(flight, &QVariantAnimation::valueChanged, paw, [=](const QVariant& v) {
        moveTo(start, end, v.toDouble(), v.toDouble()); // fades in while it flies
    });
    group->addAnimation(flight);
    auto* pause = new QPauseAnimation(kPauseMs, group);
    pause->setObjectName(QStringLiteral("pause"));
    group->addAnimation(pause);
    auto* back = new QVariantAnimation(group);
    back->setObjectName(QStringLiteral("return"));
    back->setDuration(kReturnMs);
    back->setStartValue(0.0);
    back->setEndValue(1.0);
    back->setEasingCurve(QEasingCurve::InCubic);
    connect(back, &QVariantAnimation::valueChanged, paw, [=](const QVariant& v) {
        // The same path backwards, fading out as it goes.
        moveTo(end, start, v.toDouble(), 1 - v.toDouble());
    });
    group->addAnimation(back);

    // Let go on arrival, however the group got past the flight.
    auto dropped = std::make_shared<bool>(false);
    auto arrive = [this, group, flight, dropped, end, drop](QAbstractAnimation* current) {
        // A change to the flight itself is no arrival; a change to whatever comes after it is.
        if (*dropped || current == flight || m_group != group)
            return;
        *dropped = true;
        // Sets the end state outright, since the flight's last value may not have been delivered.
        m_paw->move(end.toPoint());
        m_paw->alpha = 1;
        m_paw->holding = false;
        m_paw->update();
        if (drop)
            drop();
    };
    connect(group, &QSequentialAnimationGroup::currentAnimationChanged, this, arrive);
    connect(group, &QAbstractAnimation::finished, this, [this, group, arrive, finished] {
        if (m_group != group)
            return;
        // Does nothing if the drop has already happened; otherwise it makes the drop come before
        // the finished callback.
        arrive(nullptr);
        m_paw->hide();
        // Cleared before the callback, which may start the next carry; the group is deleted later
        // as this runs inside its own signal.
        m_group = nullptr;
        group->deleteLater();
        if (finished)
            finished();
    });
    group->start();
}

void Hand::shapeWith(std::shared_ptr<WindowShape> shape)
{
    new ShapedWindow(m_paw, std::move(shape));
}
