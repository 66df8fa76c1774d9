/*
 * Renders a scene inside a widget with OpenGL. Qt calls initializeGL() once a context exists,
 * which makes the renderer, and paintGL() for each picture after that. releaseGL() is called by
 * the destructor and when the context is about to go; a second call finds no renderer and returns.
 */
#include "mascot/views/MonsterGLWidget.h"

#include "scene/OffscreenRenderer.h"
#include "scene/Renderer.h"

#include <QOpenGLContext>

MonsterGLWidget::MonsterGLWidget(const scene::Scene& scene, QWidget* parent)
    : QOpenGLWidget(parent)
    , m_scene(scene)
{
    setFormat(scene::sceneSurfaceFormat(4));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

MonsterGLWidget::~MonsterGLWidget()
{
    releaseGL();
}

void MonsterGLWidget::releaseGL()
{
    if (!m_renderer)
        return;
    // GL objects can only be freed while their context is current.
    if (context() && isValid()) {
        makeCurrent();
        m_renderer->releaseResources();
        doneCurrent();
    }
    m_renderer.reset();
    m_ready = false;
}

void MonsterGLWidget::initializeGL()
{
    m_renderer = std::make_unique<scene::Renderer>();
    m_ready = m_renderer->initialize();
    if (!m_ready)
        qWarning("monster view: no OpenGL renderer: %s", qPrintable(m_renderer->errorString()));
    // The context can go away before the widget (reparenting, screen change).
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MonsterGLWidget::releaseGL, Qt::UniqueConnection);
}

void MonsterGLWidget::paintGL()
{
    if (!m_ready)
        return;
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels: 200 at a ratio of 1.5 is 300.
    m_renderer->render(m_scene, QSize(qRound(width() * dpr), qRound(height() * dpr)));
}
