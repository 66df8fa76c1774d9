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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();
    void startAnimation();
    void stopAnimation();

    MonsterScene m_monster;
    MonsterGLWidget* m_gl = nullptr;
    QTimer m_timer;
};
