/*
 * Plays a short expanding, fading ring at a screen point. One window and one animation serve every
 * ripple: show() centres the window, restarts the animation from the beginning and starts a timer
 * that hides the window. Each animation step writes the scale and opacity into the view and asks
 * for a repaint, so painting only reads those two values.
 */
#include "convert/views/ClickRipple.h"

#include "platform/views/Overlay.h"
#include "platform/views/ShapedWindow.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class ClickRipple::RingView : public QWidget {
public:
    RingView()
    {
        Overlay::prepare(this, true);
        resize(kSide, kSide);
    }

    double scale = 1;
    double opacity = 0; // invisible when not animating

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (opacity <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        p.translate(kSide / 2.0, kSide / 2.0);
        p.scale(scale, scale);
        const QColor pink = QColor::fromRgbF(1, 0.5f, 0.62f);
        QColor fill = pink;
        fill.setAlphaF(0.28f);
        QColor stroke = pink;
        stroke.setAlphaF(0.95f);
        p.setBrush(fill);
        p.setPen(QPen(stroke, 3));
        // At full scale the ring reaches 27 plus half the 3-wide pen, 28.5 from the centre, within
        // the window's half side of 35.
        p.drawEllipse(QRectF(-27, -27, 54, 54));
    }
};

ClickRipple::ClickRipple(QObject* parent)
    : QObject(parent)
    , m_view(new RingView)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setObjectName(QStringLiteral("tik"));
    m_animation->setDuration(kDurationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        m_view->scale = 0.3 + 0.7 * t;
        // Rises to full opacity over the first quarter of the eased value, then falls to 0: t =
        // 0.125 gives 0.5, 0.25 gives 1, 0.625 gives 0.5.
        m_view->opacity = t < 0.25 ? t / 0.25 : 1 - (t - 0.25) / 0.75;
        m_view->update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_view->opacity = 0;
        m_view->update();
    });
}

ClickRipple::~ClickRipple()
{
    // The view is created without a parent, so nothing else deletes it.
    delete m_view;
}

QWidget* ClickRipple::window() const
{
    return m_view;
}

void ClickRipple::show(QPointF at)
{
    m_view->move((at - QPointF(kSide / 2.0, kSide / 2.0)).toPoint());
    m_view->show();
    // Above almost everything, the paw and the monster included.
    m_view->raise();
    // start() does nothing on a running animation, so a second click needs the stop first to begin
    // again at 0.
    m_animation->stop();
    m_animation->start();
    // A newer ripple owns the window: the older clean-up must not cut it short.
    const int generation = ++m_generation;
    QTimer::singleShot(kVisibleMs, this, [this, generation] {
        if (generation == m_generation)
            m_view->hide();
    });
}

void ClickRipple::shapeWith(std::shared_ptr<WindowShape> shape)
{
    new ShapedWindow(m_view, std::move(shape));
}
