#pragma once

#include "scene/DrawList.h"
#include "scene/RenderQuality.h"
#include "scene/Scene.h"

#include <QImage>
#include <QSurfaceFormat>
#include <QSize>
#include <QString>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace scene {

class Renderer;

// Renders scenes into an off-screen framebuffer and reads them back as
// images with alpha (the monster's window, snapshots, previews, tests).
// Main thread only.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when no OpenGL 3.3 core context can be made here.
    bool available();
    QString errorString() const;
    // True when the OpenGL implementation draws on the processor.
    bool isSoftware();
    // Its name (GL_RENDERER); empty when unavailable.
    QString rendererName();

    // The scene at size × size pixels, premultiplied ARGB32; a null image on
    // failure. The first form draws everything with `samples` multisampling.
    QImage render(const Scene& scene, QSize size, int samples = 4);
    QImage render(const Scene& scene, QSize size, const RenderQuality& quality);
    // From a draw list made for this size with the quality's everyFurLayer.
    QImage render(const DrawList& list, QColor background, QSize size, const RenderQuality& quality);
    // Renders without reading back, and waits until the GPU is done (benchmarks).
    bool renderAndFinish(const Scene& scene, QSize size, int samples = 4);
    bool renderAndFinish(const Scene& scene, QSize size, const RenderQuality& quality);

    int lastDrawCalls() const;
    int lastTriangles() const;

private:
    bool prepare(QSize size, int samples);
    bool draw(const DrawList& list, QColor background, QSize size, const RenderQuality& quality);
    QImage readBack(QOpenGLFramebufferObject& fbo);

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<Renderer> m_renderer;
    // Drawn into, then (multisampled) resolved into the second; read back
    // from the second when there is one.
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    std::unique_ptr<QOpenGLFramebufferObject> m_output;
    int m_samples = -1;
    bool m_tried = false;
    QString m_error;
};

// The format the scene layer asks for: OpenGL 3.3 core with alpha and depth.
QSurfaceFormat sceneSurfaceFormat(int samples);

} // namespace scene
