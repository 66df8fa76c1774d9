#pragma once

#include "scene/DrawList.h"
#include "scene/RenderQuality.h"
#include "scene/Scene.h"

#include <QOpenGLExtraFunctions>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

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
    // The OpenGL renderer's name (GL_RENDERER), once initialised.
    QString rendererName() const { return m_rendererName; }
    // True for rasterisers that run on the processor (llvmpipe and friends).
    bool isSoftware() const;

    // Clears to the scene's background and draws it at the given pixel size.
    // Multisampling and edge smoothing belong to the framebuffer's owner.
    void render(const Scene& scene, QSize pixelSize, const RenderQuality& quality = RenderQuality::full());
    // The same from a draw list made with the quality's everyFurLayer.
    void render(const DrawList& list, QColor background, QSize pixelSize, const RenderQuality& quality);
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
    // A stack's layers in `groups` merged layers, or with none, for every
    // layer j the layers j … n − 1 merged.
    unsigned furLayersFor(const Fur& fur, int groups);
    // The depth drawn so far, for fur drawn in one pass.
    void copySceneDepth(QSize size);
    void dropUnused();

    struct Program;
    struct Variant;
    Program* programFor(const Variant& variant);
    std::map<int, std::unique_ptr<Program>> m_programs;
    bool m_ready = false;
    std::unordered_map<const Mesh*, MeshBuffers> m_meshes;
    std::unordered_map<qint64, Texture> m_textures;
    std::map<std::vector<qint64>, Texture> m_furTextures;
    QString m_error;
    QString m_rendererName;
    int m_lastDrawCalls = 0;
    int m_lastTriangles = 0;
    quint64 m_frame = 0;
    unsigned m_depthTexture = 0;
    QSize m_depthSize;
};

} // namespace scene
