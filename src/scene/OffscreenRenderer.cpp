#include "scene/OffscreenRenderer.h"

#include "scene/Renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

namespace scene {

QSurfaceFormat sceneSurfaceFormat(int samples)
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setAlphaBufferSize(8);
    f.setDepthBufferSize(24);
    f.setSamples(samples);
    return f;
}

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer()
{
    if (m_context && m_surface && m_context->makeCurrent(m_surface.get())) {
        m_msaa.reset();
        m_resolved.reset();
        if (m_renderer)
            m_renderer->releaseResources();
        m_renderer.reset();
        m_context->doneCurrent();
    }
}

bool OffscreenRenderer::available()
{
    if (m_tried)
        return m_renderer && m_renderer->isInitialized();
    m_tried = true;
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(sceneSurfaceFormat(0));
    if (!m_context->create()) {
        m_error = QStringLiteral("no OpenGL context");
        return false;
    }
    const QSurfaceFormat got = m_context->format();
    if (got.version() < qMakePair(3, 3)) {
        m_error = QStringLiteral("OpenGL %1.%2 is older than 3.3").arg(got.majorVersion()).arg(got.minorVersion());
        return false;
    }
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface.get())) {
        m_error = QStringLiteral("cannot make the OpenGL context current");
        return false;
    }
    m_renderer = std::make_unique<Renderer>();
    if (!m_renderer->initialize()) {
        m_error = m_renderer->errorString();
        m_renderer.reset();
        return false;
    }
    return true;
}

bool OffscreenRenderer::prepare(QSize size, int samples)
{
    if (m_msaa && m_msaa->size() == size && m_samples == samples)
        return true;
    m_msaa.reset();
    m_resolved.reset();
    QOpenGLFramebufferObjectFormat f;
    f.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    f.setInternalTextureFormat(GL_RGBA8);
    f.setSamples(samples);
    m_msaa = std::make_unique<QOpenGLFramebufferObject>(size, f);
    QOpenGLFramebufferObjectFormat r;
    r.setInternalTextureFormat(GL_RGBA8);
    m_resolved = std::make_unique<QOpenGLFramebufferObject>(size, r);
    m_samples = samples;
    if (!m_msaa->isValid() || !m_resolved->isValid()) {
        m_error = QStringLiteral("cannot make a framebuffer of %1 × %2").arg(size.width()).arg(size.height());
        m_msaa.reset();
        m_resolved.reset();
        return false;
    }
    return true;
}

bool OffscreenRenderer::draw(const Scene& scene, QSize size, int samples)
{
    if (size.isEmpty() || size.width() > 8192 || size.height() > 8192)
        return false;
    if (!available() || !m_context->makeCurrent(m_surface.get()))
        return false;
    if (!prepare(size, std::clamp(samples, 0, 16)))
        return false;
    m_msaa->bind();
    m_renderer->render(scene, size);
    m_msaa->release();
    QOpenGLFramebufferObject::blitFramebuffer(m_resolved.get(), m_msaa.get());
    return true;
}

QImage OffscreenRenderer::render(const Scene& scene, QSize size, int samples)
{
    if (!draw(scene, size, samples))
        return QImage();
    // The framebuffer holds premultiplied colour; say so in the image format.
    QImage image = m_resolved->toImage(true);
    if (image.format() == QImage::Format_RGBA8888)
        image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
    else if (image.format() == QImage::Format_ARGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

bool OffscreenRenderer::renderAndFinish(const Scene& scene, QSize size, int samples)
{
    if (!draw(scene, size, samples))
        return false;
    m_context->functions()->glFinish();
    return true;
}

int OffscreenRenderer::lastTriangles() const
{
    return m_renderer ? m_renderer->lastTriangles() : 0;
}

int OffscreenRenderer::lastDrawCalls() const
{
    return m_renderer ? m_renderer->lastDrawCalls() : 0;
}

} // namespace scene
