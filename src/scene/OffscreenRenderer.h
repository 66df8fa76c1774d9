#pragma once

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
// images with alpha (snapshots, previews, tests). Main thread only.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when no OpenGL 3.3 core context can be made here.
    bool available();
    QString errorString() const { return m_error; }

    // The scene at size × size pixels with `samples` multisampling; a null
    // image on failure. The image is premultiplied RGBA.
    QImage render(const Scene& scene, QSize size, int samples = 4);
    // Renders without reading back, and waits until the GPU is done (benchmarks).
    bool renderAndFinish(const Scene& scene, QSize size, int samples = 4);

    int lastDrawCalls() const;
    int lastTriangles() const;

private:
    bool prepare(QSize size, int samples);
    bool draw(const Scene& scene, QSize size, int samples);

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<QOpenGLFramebufferObject> m_msaa;
    std::unique_ptr<QOpenGLFramebufferObject> m_resolved;
    int m_samples = -1;
    bool m_tried = false;
    QString m_error;
};

// The format the scene layer asks for: OpenGL 3.3 core with alpha and depth.
QSurfaceFormat sceneSurfaceFormat(int samples);

} // namespace scene
