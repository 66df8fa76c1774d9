#pragma once

#include <QOpenGLWidget>

#include <memory>

namespace scene {
class Renderer;
class Scene;
} // namespace scene

// Draws one scene with the scene layer's renderer: transparent background,
// 4× multisampling. It takes no input; its parent handles the mouse.
class MonsterGLWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    MonsterGLWidget(const scene::Scene& scene, QWidget* parent = nullptr);
    ~MonsterGLWidget() override;

    // False when OpenGL 3.3 could not be set up (the view then stays empty).
    bool rendererReady() const { return m_ready; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void releaseGL();

    const scene::Scene& m_scene;
    std::unique_ptr<scene::Renderer> m_renderer;
    bool m_ready = false;
};
