// Whether the X server's stacking hides a window: real windows on the display.
#include "support/WidgetTestMain.h"
#include "platform/X11WindowOcclusion.h"

#include <QWidget>
#include <QWindow>

namespace {

using widgettest::spin;
using widgettest::until;

QWidget* opaqueWindow(QRect geometry)
{
    auto* w = new QWidget;
    w->setWindowFlags(Qt::FramelessWindowHint);
    w->setGeometry(geometry);
    w->setAutoFillBackground(true);
    return w;
}

} // namespace

TEST(X11WindowOcclusion, CoveredOnlyWhileOpaqueWindowsHideAllOfIt)
{
    X11WindowOcclusion occlusion;
    ASSERT_TRUE(occlusion.available());
    std::unique_ptr<QWidget> monster(opaqueWindow(QRect(200, 200, 100, 100)));
    monster->show();
    ASSERT_TRUE(until([&] { return monster->windowHandle()->isExposed(); }));
    QWindow* window = monster->windowHandle();
    QList<bool> reports;
    QObject::connect(&occlusion, &WindowOcclusion::coveredChanged, [&](QWindow* w, bool covered) {
        if (w == window)
            reports << covered;
    });
    occlusion.watch(window);
    occlusion.check();
    EXPECT_FALSE(occlusion.covered(window));

    // Asked again until the stacking has reached the server.
    const auto becomes = [&](bool covered) {
        return until([&] {
            occlusion.check();
            return occlusion.covered(window) == covered;
        });
    };
    // Half covered: still seen. Then the rest too: covered.
    std::unique_ptr<QWidget> left(opaqueWindow(QRect(180, 180, 70, 140)));
    left->show();
    left->raise();
    spin(200);
    occlusion.check();
    EXPECT_FALSE(occlusion.covered(window));
    std::unique_ptr<QWidget> right(opaqueWindow(QRect(240, 180, 80, 140)));
    right->show();
    right->raise();
    EXPECT_TRUE(becomes(true));

    // Raised above them, or one of them gone: seen again.
    monster->raise();
    EXPECT_TRUE(becomes(false));
    left->raise();
    right->raise();
    EXPECT_TRUE(becomes(true));
    right->hide();
    EXPECT_TRUE(becomes(false));
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));
}

NOMLET_WIDGET_TEST_MAIN
