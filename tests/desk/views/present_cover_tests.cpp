// Present mode's cover under a real window manager: what is on screen, read
// back from the server, not the window's own properties.
#include "desk/views/PresentCover.h"

#include "platform/X11Connection.h"
#include "platform/views/Overlay.h"

#include "support/WidgetTestMain.h"
#include "support/WindowManager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace {

using widgettest::spin;
using widgettest::until;

// The window manager's stacking order, bottom first.
int place(WId window)
{
    const X11Connection x = X11Connection::application();
    const auto order = x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 1024);
    const auto at = std::find(order.begin(), order.end(), uint32_t(window));
    return at == order.end() ? -1 : int(at - order.begin());
}

class Painted : public QWidget {
public:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// With no other window open nothing has the focus, which is when openbox
// took a frameless screen-sized window for a full-screen one.
TEST(PresentCoverOnScreen, StaysBelowTheMonsterWithNothingFocused)
{
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is needed";
    WindowManager manager;
    ASSERT_TRUE(manager.start());

    QScreen* screen = QGuiApplication::primaryScreen();
    Painted monster;
    Overlay::prepare(&monster);
    monster.setGeometry(QRect(screen->geometry().bottomRight() - QPoint(220, 220), QSize(200, 200)));
    monster.show();
    ASSERT_TRUE(until([&] { return place(monster.winId()) >= 0; }));

    PresentCover cover(screen, QImage(), Qt::blue);
    cover.show();
    ASSERT_TRUE(until([&] { return place(cover.winId()) >= 0; }));
    spin(800);
    EXPECT_LT(place(cover.winId()), place(monster.winId()));

    const QImage shot = screen->grabWindow(0).toImage();
    const QPoint centre = monster.geometry().center();
    EXPECT_EQ(shot.pixelColor(centre), QColor(Qt::red)) << "the monster is hidden";
    EXPECT_EQ(shot.pixelColor(screen->geometry().center()), QColor(Qt::blue)) << "the desktop is not covered";

}

} // namespace

NOMLET_WIDGET_TEST_MAIN
