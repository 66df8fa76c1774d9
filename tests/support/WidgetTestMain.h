#pragma once

// Test programs for widgets: gtest cases that need a widget application.

#include "support/Display.h"
#include "support/PrivateDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace widgettest {

inline void spin(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` pass (a software renderer
// can hold up single frames for a long time).
inline bool until(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        spin(10);
    }
    return true;
}

// Presses the left button in the middle of `w`.
inline void pressCentre(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Fires a timer now instead of waiting for it.
inline void fire(QTimer* timer)
{
    ASSERT_NE(timer, nullptr);
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

} // namespace widgettest

namespace widgettest {

// Fails every case: the program needs an X display and could not start one.
class NoDisplay : public ::testing::Environment {
public:
    void SetUp() override { FAIL() << "the virtual display (Xvfb) did not start"; }
};

// Listing the cases (ctest's discovery) needs no application. `platform`
// "xcb" runs on an X display of the program's own, the size of ./test's, so
// that programs on X never share a pointer, grabs or stacking and run side
// by side.
inline int run(int argc, char** argv, const char* platform)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    std::unique_ptr<PrivateDisplay> display;
    if (qstrcmp(platform, "xcb") == 0) {
        display = std::make_unique<PrivateDisplay>(QSize(1280, 800));
        if (display->valid()) {
            qputenv("DISPLAY", display->name());
        } else {
            ::testing::AddGlobalTestEnvironment(new NoDisplay);
            platform = "offscreen";
        }
    }
    qputenv("QT_QPA_PLATFORM", platform);
    testsupport::waitForDisplay();
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}

} // namespace widgettest

// Widgets drawn on the X display (OpenGL, window stacking, X grabs).
#define NOMLET_WIDGET_TEST_MAIN                                                            \
    int main(int argc, char** argv) { return widgettest::run(argc, argv, "xcb"); }

// Widgets that need no real display.
#define NOMLET_OFFSCREEN_WIDGET_TEST_MAIN                                                  \
    int main(int argc, char** argv) { return widgettest::run(argc, argv, "offscreen"); }
