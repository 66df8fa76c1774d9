#include "frame/views/LaunchPicture.h"

#include "mascot/views/MonsterView.h"

#include <QEvent>
#include <QThreadPool>
#include <QTimer>

// The hand-over to the monster, apart from the picture itself: the starter,
// which shows the picture, must not link the monster's renderer.

namespace {

// Calls `shown` once its widget has shown.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* widget, std::function<void()> shown)
        : QObject(widget)
        , m_shown(std::move(shown))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                m_shown();
                deleteLater();
            });
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

void LaunchPicture::handOver(MonsterView* monster, const QByteArray& look)
{
    auto done = [this, monster = QPointer<MonsterView>(monster), look] {
        // After the monster's paint has gone to the server, in order.
        if (m_window)
            m_window->deleteLater();
        if (!monster || monster->frame().isNull())
            return;
        const QImage frame = monster->frame();
        const QByteArray drawn = key(look, frame.size(), frame.devicePixelRatio());
        if (drawn == m_kept)
            return;
        m_kept = drawn;
        QThreadPool::globalInstance()->start([file = m_file, drawn, frame] { keep(file, drawn, frame); });
    };
    if (!monster || monster->framePainted()) {
        done();
        return;
    }
    QObject::connect(monster, &MonsterView::firstFramePainted, monster, done, Qt::SingleShotConnection);
    // Where OpenGL cannot be set up the monster never paints: no picture
    // stands in for it then.
    new ShowWatch(monster, [this, monster = QPointer<MonsterView>(monster)] {
        if (monster && !monster->rendererReady() && m_window)
            m_window->deleteLater();
    });
}
