#include "mascot/views/MonsterView.h"

#include "mascot/views/MonsterGLWidget.h"
#include "scene/OffscreenRenderer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

MonsterView::MonsterView(QWidget* parent, QSize size)
    : QWidget(parent)
{
    resize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    m_gl = new MonsterGLWidget(m_monster.scene(), this);
    m_gl->setGeometry(rect());
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &MonsterView::tick);
}

MonsterView::~MonsterView() = default;

double MonsterView::mediaTime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0: a last time of 0 means "no tick yet".
    return 1.0 + double(clock.nsecsElapsed()) / 1e9;
}

void MonsterView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startAnimation();
}

void MonsterView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopAnimation();
}

void MonsterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_gl)
        m_gl->setGeometry(rect());
}

void MonsterView::startAnimation()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void MonsterView::stopAnimation()
{
    m_timer.stop();
    // The first tick after a pause takes the longest step, not the pause.
    m_monster.state().lastTime = 0;
}

void MonsterView::tick()
{
    MonsterMotion::Pointer pointer;
    if (QWidget* w = window(); w && w->isVisible()) {
        pointer.hasWindow = true;
        pointer.frame = QRectF(w->frameGeometry());
        pointer.position = QPointF(QCursor::pos());
        pointer.buttonDown = QGuiApplication::mouseButtons() != Qt::NoButton;
    }
    const auto result = m_monster.tick(mediaTime(), pointer);
    if (result.tickled && onTickle)
        onTickle();
    // A vanished monster has nothing to show, unless an effect still plays.
    if (!invisible || m_monster.scene().root()->subtreeHasActions())
        m_gl->update();
}

void MonsterView::applySkin(const QColor& body, const QColor& belly)
{
    m_monster.applySkin(body, belly);
}

void MonsterView::react(Reaction reaction)
{
    MonsterMotion::react(m_monster.state(), reaction, mediaTime());
    if (reaction != Reaction::Burp)
        return;
    QTimer::singleShot(900, this, [this] {
        MonsterMotion::burpOpen(m_monster.state(), mediaTime());
        QTimer::singleShot(400, this, [this] { m_monster.state().mouthTarget = 0; });
    });
}

void MonsterView::showMood(Mood mood, double seconds)
{
    MonsterMotion::show(m_monster.state(), mood, seconds, mediaTime());
}

void MonsterView::gulp()
{
    MonsterMotion::gulp(m_monster.state());
}

void MonsterView::wake()
{
    MonsterMotion::wake(m_monster.state());
}

void MonsterView::reach(double seconds)
{
    MonsterMotion::reach(m_monster.state(), seconds, mediaTime());
}

void MonsterView::setMouth(bool open)
{
    MonsterMotion::setMouth(m_monster.state(), open);
}

void MonsterView::openMouthBriefly()
{
    m_monster.state().mouthTarget = 1;
    QTimer::singleShot(350, this, [this] { m_monster.state().mouthTarget = 0; });
}

QImage MonsterView::renderImage(int size) const
{
    scene::OffscreenRenderer renderer;
    return renderer.render(m_monster.scene(), QSize(size, size), 4);
}
