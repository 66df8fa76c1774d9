#pragma once

#include "scene/DrawList.h"
#include "scene/Scene.h"

#include <QOpenGLExtraFunctions>
#include <QSize>
#include <QString>

#include <memory>
#include <unordered_map>

class QOpenGLShaderProgram;

namespace scene {

// Draws a scene with OpenGL 3.3 core into the framebuffer bound at the time
// of the call. Output is premultiplied: blending is (1, 1 - source alpha),
// so a clear background stays transparent and edges keep the right alpha.
// All calls need the same current context; call releaseResources() with it
// current before the context goes away.
class Renderer : protected QOpenGLExtraFunctions {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool initialize();
    bool isInitialized() const { return m_ready; }
    QString errorString() const { return m_error; }

    // Clears to the scene's background and draws it at the given pixel size.
    void render(const Scene& scene, QSize pixelSize);
    void releaseResources();

    // For benchmarks and tests: what the last frame drew.
    int lastDrawCalls() const { return m_lastDrawCalls; }
    int lastTriangles() const { return m_lastTriangles; }

private:
    struct MeshBuffers {
        std::weak_ptr<const Mesh> owner;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        bool used = false;
    };
    struct Texture {
        unsigned id = 0;
        bool used = false;
    };
    MeshBuffers* buffersFor(const MeshPtr& mesh);
    unsigned textureFor(const QImage& image, bool repeat);
    void dropUnused();

    struct Program;
    // One program per lighting model × diffuse image × multiply image.
    Program* programFor(int lighting, bool texture, bool multiply);
    std::unique_ptr<Program> m_programs[12];
    bool m_ready = false;
    std::unordered_map<const Mesh*, MeshBuffers> m_meshes;
    std::unordered_map<qint64, Texture> m_textures;
    QString m_error;
    int m_lastDrawCalls = 0;
    int m_lastTriangles = 0;
};

} // namespace scene
