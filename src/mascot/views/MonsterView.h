#pragma once

#include "mascot/Look.h"
#include "mascot/MonsterScene.h"
#include "scene/FrameGate.h"
#include "scene/RenderBudget.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class WindowOcclusion;
namespace scene {
class OffscreenRenderer;
}
class ShapedWindow;
class WindowShape;

// The furry monster in a widget: renders its scene off screen and shows the
// picture, animating it once per display refresh while the window can be
// seen. A frame is drawn only when the picture would change (a still pose
// costs nothing), as finely as this machine draws within its budget.
// Callers steer it through reactions, moods and the mouth; the owner
// installs the callbacks.
class MonsterView : public QWidget {
    Q_OBJECT
public:
    using Reaction = MonsterState::Reaction;
    using Mood = MonsterState::Mood;

    // `occlusion` tells when another window covers this one entirely (the
    // desktop's own when none is given).
    explicit MonsterView(QWidget* parent = nullptr, QSize size = QSize(204, 204),
                         std::shared_ptr<WindowOcclusion> occlusion = {});
    ~MonsterView() override;

    std::function<void(const QList<QUrl>&)> onEat;
    std::function<void(const QList<QUrl>&)> onDragEnter;
    std::function<void()> onClick;
    std::function<void()> onHoldStart;
    std::function<void()> onHoldEnd;
    std::function<void()> onTickle;
    QMenu* contextMenu = nullptr;
    bool invisible = false;

    int count() const { return m_monster.count; }
    void setCount(int files) { m_monster.count = files; }

    void applySkin(const QColor& body, const QColor& belly);
    // Dresses the monster in `look` (only what changed is rebuilt).
    void applyLook(const Look& look);
    void react(Reaction reaction);
    // A timed mood (QWidget::show is taken).
    void showMood(Mood mood, double seconds);
    void gulp();
    void wake();
    void reach(double seconds);
    void setMouth(bool open);
    void openMouthBriefly();

    MonsterScene& monster() { return m_monster; }
    bool animating() const { return m_timer.isActive(); }
    // False when OpenGL 3.3 could not be set up (the view then stays empty).
    bool rendererReady() const { return m_rendererReady; }
    // The picture shown now (premultiplied, device pixels), how many frames
    // have been drawn so far and how long the last one took (ms).
    QImage frame() const { return m_frame; }
    int framesDrawn() const { return m_framesDrawn; }
    // Frames brought up to date: drawn, or found to look as the one shown
    // (a frame that would look the same is not drawn again).
    int framesCurrent() const { return m_framesCurrent; }
    // Whether a drawn frame has been painted on screen yet.
    bool framePainted() const { return m_framePainted; }
    double lastFrameMs() const { return m_lastFrameMs; }
    // How finely frames are drawn now.
    scene::RenderQuality quality() const;
    // The monster as it stands now, rendered off screen at size × size.
    QImage renderImage(int size) const;

    // Seconds of the monotonic clock the animation runs on.
    static double mediaTime();

    // What the view shows now, as a PNG with alpha at a new file `path`.
    // Failures are silent (false); an existing file is never replaced.
    bool saveSnapshot(const QString& path) const;
    // The monster with a neutral face, turned by `yaw` radians, rendered off
    // screen at size × size onto a transparent background, as a new PNG file.
    bool saveHiRes(const QString& path, int size = 2048, double yaw = 0);

    // A cloak falls over the monster and it disappears; `appear` brings it
    // back. A second call in the same state only calls its completion.
    void vanish(std::function<void()> completion = {});
    void appear(std::function<void()> completion = {});

    // Press handling: a release this close to the press is a click; the
    // wheel keeps the window's side within these bounds.
    static constexpr double kClickSlop = 4;
    static constexpr int kHoldMs = 450;
    static constexpr int kMinSide = 100;
    static constexpr int kMaxSide = 430;
    bool holding() const { return m_holding; }

    // Cuts the window to the monster's outline whenever no compositing
    // manager runs (the window's clear pixels would show black).
    // The outline follows each drawn frame (frames are drawn only when the
    // picture changes) and goes to the server when it moved enough to see.
    void shapeWith(std::shared_ptr<WindowShape> shape);

signals:
    // The first drawn frame went on screen.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void tick();
    // Draws a frame when the picture would change (always with `force`).
    void drawFrame(bool force);
    bool prepareRenderer();
    void startAnimation();
    void stopAnimation();
    // Animates while shown and not covered by other windows.
    void updateAnimation();
    void holdFired();
    // Ends the rig's and the shadow's fades at their final opacity.
    void settleOpacity(float opacity);
    scene::NodePtr makeCloak();
    void sparkle(const scene::NodePtr& node, double amount);

    MonsterScene m_monster;
    QTimer m_timer;
    std::unique_ptr<scene::OffscreenRenderer> m_renderer;
    bool m_rendererTried = false;
    bool m_rendererReady = false;
    std::optional<scene::RenderBudget> m_budget;
    scene::FrameGate m_gate;
    QImage m_frame;
    int m_framesDrawn = 0;
    int m_framesCurrent = 0;
    bool m_framePainted = false;
    double m_lastFrameMs = 0;
    std::shared_ptr<WindowOcclusion> m_occlusion;
    bool m_covered = false;

    QTimer m_holdTimer;
    bool m_pressed = false;
    bool m_holding = false;
    QPointF m_dragStartMouse;
    QPointF m_pointer; // where the pointer was last seen while pressed
    QPoint m_dragStartOrigin;
    double m_lastDragX = 0;
    double m_lastDragTime = 0;
    scene::NodePtr m_cloakNode;
    ShapedWindow* m_shaped = nullptr;
};
