/*
 * Draws scenes into framebuffers of its own OpenGL context and copies the pixels out as images.
 * Work starts with available(), which builds context, surface and renderer at the first call and
 * remembers the outcome. A picture then goes through draw(): it makes the context current, has
 * prepare() supply framebuffers of the right size and sampling, renders, and resolves
 * multisampling. The render() forms end in readBack(), while renderAndFinish() waits for the GPU
 * instead unless edges must be smoothed. The framebuffers are kept between calls, so frames of
 * equal size and sampling reuse them.
 */
#include "scene/OffscreenRenderer.h"

#include "scene/EdgeSmoothing.h"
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

// Framebuffers, programs and textures belong to the context, so they are freed while it is current
// and before the members holding context and surface go.
OffscreenRenderer::~OffscreenRenderer()
{
    if (m_context && m_surface && m_context->makeCurrent(m_surface.get())) {
        m_target.reset();
        m_output.reset();
        if (m_renderer)
            m_renderer->releaseResources();
        m_renderer.reset();
        m_context->doneCurrent();
    }
}

bool OffscreenRenderer::available()
{
    // One attempt only: after a failure each later call answers false from here without trying
    // again.
    if (m_tried)
        return m_renderer && m_renderer->isInitialized();
    m_tried = true;
    m_context = std::make_unique<QOpenGLContext>();
    // No samples here, since multisampling is a property of the framebuffers prepare() makes.
    m_context->setFormat(sceneSurfaceFormat(0));
    if (!m_context->create()) {
        m_error = QStringLiteral("no OpenGL context");
        return false;
    }
    const QSurfaceFormat got = m_context->format();
    // Drivers may return another version than the one asked for. The pair compares major first, so
    // 3.2 fails and 4.0 passes.
    if (got.version() < qMakePair(3, 3)) {
        m_error = QStringLiteral("OpenGL %1.%2 is older than 3.3").arg(got.majorVersion()).arg(got.minorVersion());
        return false;
    }
    m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really has, because the two must be compatible for
    // makeCurrent().
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface.get())) {
        m_error = QStringLiteral("cannot make the OpenGL context current");
        return false;
    }
    m_renderer = std::make_unique<Renderer>();
    if (!m_renderer->initialize()) {
        m_error = m_renderer->errorString();
        // The message is copied first, as dropping the renderer would lose it.
        m_renderer.reset();
        return false;
    }
    return true;
}

QString OffscreenRenderer::errorString() const
{
    if (m_error.isEmpty() && m_renderer)
        return m_renderer->errorString();
    return m_error;
}

bool OffscreenRenderer::isSoftware()
{
    return available() && m_renderer->isSoftware();
}

QString OffscreenRenderer::rendererName()
{
    return available() ? m_renderer->rendererName() : QString();
}

// Expects the context to be current. Size and samples are compared with the last request, after
// clamping, so asking for 32 samples twice finds the 16 stored the first time and reuses the
// framebuffers.
bool OffscreenRenderer::prepare(QSize size, int samples)
{
    samples = std::clamp(samples, 0, 16);
    if (m_target && m_target->size() == size && m_samples == samples)
        return true;
    m_target.reset();
    m_output.reset();
    QOpenGLFramebufferObjectFormat f;
    f.setAttachment(QOpenGLFramebufferObject::Depth);
    f.setInternalTextureFormat(GL_RGBA8);
    f.setSamples(samples);
    m_target = std::make_unique<QOpenGLFramebufferObject>(size, f);
    // A multisampled framebuffer cannot be read with glReadPixels, so a plain one of the same size
    // receives the resolved picture. It needs no depth.
    if (samples > 0) {
        QOpenGLFramebufferObjectFormat r;
        r.setInternalTextureFormat(GL_RGBA8);
        m_output = std::make_unique<QOpenGLFramebufferObject>(size, r);
    }
    m_samples = samples;
    if (!m_target->isValid() || (m_output && !m_output->isValid())) {
        m_error = QStringLiteral("cannot make a framebuffer of %1 × %2").arg(size.width()).arg(size.height());
        m_target.reset();
        m_output.reset();
        return false;
    }
    return true;
}

// Leaves the context current and the finished picture in m_output, or in m_target when there is no
// m_output; readBack() and glFinish() rely on that.
bool OffscreenRenderer::draw(const DrawList& list, QColor background, QSize size, const RenderQuality& quality)
{
    if (size.isEmpty() || size.width() > 8192 || size.height() > 8192)
        return false;
    if (!available() || !m_context->makeCurrent(m_surface.get()))
        return false;
    if (!prepare(size, quality.samples))
        return false;
    m_target->bind();
    m_renderer->render(list, background, size, quality);
    m_target->release();
    if (m_output)
        QOpenGLFramebufferObject::blitFramebuffer(m_output.get(), m_target.get());
    return true;
}

QImage OffscreenRenderer::readBack(QOpenGLFramebufferObject& fbo)
{
    // Premultiplied BGRA bytes are ARGB32 words on this (little-endian)
    // machine; rows come bottom first.
    QImage image(fbo.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    QOpenGLExtraFunctions* gl = m_context->extraFunctions();
    fbo.bind();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // QImage may pad its rows; the row length counts pixels, so it is the bytes divided by four.
    // It is set back to 0 afterwards because it is context state.
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, int(image.bytesPerLine() / 4));
    gl->glReadPixels(0, 0, image.width(), image.height(), GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    fbo.release();
    if (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).rgbSwapped();
    image.mirror(false, true);
    return image;
}

QImage OffscreenRenderer::render(const Scene& scene, QSize size, int samples)
{
    // full() leaves smoothEdges off, so 0 samples in this form gives hard edges.
    RenderQuality quality = RenderQuality::full();
    quality.samples = samples;
    return render(scene, size, quality);
}

QImage OffscreenRenderer::render(const Scene& scene, QSize size, const RenderQuality& quality)
{
    if (size.isEmpty())
        return QImage();
    const float aspect = float(size.width()) / float(size.height());
    return render(DrawList::build(scene, aspect, quality.everyFurLayer), scene.background, size, quality);
}

QImage OffscreenRenderer::render(const DrawList& list, QColor background, QSize size, const RenderQuality& quality)
{
    if (!draw(list, background, size, quality))
        return QImage();
    QImage image = readBack(m_output ? *m_output : *m_target);
    // Without multisampling, the hard outlines are softened here, on the
    // processor: a pass on a software rasteriser would cost more.
    if (m_samples == 0 && quality.smoothEdges)
        EdgeSmoothing::apply(image, list.hardEdges(size));
    return image;
}

bool OffscreenRenderer::renderAndFinish(const Scene& scene, QSize size, int samples)
{
    RenderQuality quality = RenderQuality::full();
    quality.samples = samples;
    return renderAndFinish(scene, size, quality);
}

bool OffscreenRenderer::renderAndFinish(const Scene& scene, QSize size, const RenderQuality& quality)
{
    if (size.isEmpty())
        return false;
    // Smoothing needs the picture itself: that frame is finished once read.
    if (quality.samples == 0 && quality.smoothEdges)
        return !render(scene, size, quality).isNull();
    const float aspect = float(size.width()) / float(size.height());
    if (!draw(DrawList::build(scene, aspect, quality.everyFurLayer), scene.background, size, quality))
        return false;
    // Blocks until the GPU has carried out everything queued, so a caller's timing covers the
    // drawing itself.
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
