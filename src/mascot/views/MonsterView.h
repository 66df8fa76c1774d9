#pragma once

#include "mascot/MonsterScene.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class MonsterGLWidget;
class QMenu;

// The furry monster in a widget: hosts the OpenGL view of its scene and
// animates it at 60 Hz while the widget is shown. Callers steer it through
// reactions, moods and the mouth; the owner installs the callbacks.
class MonsterView : public QWidget {
    Q_OBJECT
public:
    using Reaction = MonsterState::Reaction;
    using Mood = MonsterState::Mood;

    explicit MonsterView(QWidget* parent = nullptr, QSize size = QSize(204, 204));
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

protected:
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
    void startAnimation();
    void stopAnimation();
    void holdFired();
    // Ends the rig's and the shadow's fades at their final opacity.
    void settleOpacity(float opacity);
    scene::NodePtr makeCloak();
    void sparkle(const scene::NodePtr& node, double amount);

    MonsterScene m_monster;
    MonsterGLWidget* m_gl = nullptr;
    QTimer m_timer;

    QTimer m_holdTimer;
    bool m_pressed = false;
    bool m_holding = false;
    QPointF m_dragStartMouse;
    QPoint m_dragStartOrigin;
    double m_lastDragX = 0;
    double m_lastDragTime = 0;
    scene::NodePtr m_cloakNode;
};
