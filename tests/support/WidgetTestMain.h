#pragma once

// Test programs for widgets: gtest cases that need a widget application.

#include "support/Display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace widgettest {

inline void spin(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` pass (a software renderer
// can hold up single frames for a long time).
inline bool until(const std::function<bool()>& done, int ms = 15000)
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

// Skips every case: the program needs a real X display and has none.
class NeedsDisplay : public ::testing::Environment {
public:
    void SetUp() override { GTEST_SKIP() << "needs an X display (run under xvfb-run)"; }
};

// Listing the cases (ctest's discovery) needs no application; `platform`
// "xcb" runs on the X display, or skips every case without one.
inline int run(int argc, char** argv, const char* platform)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const bool wantsDisplay = qstrcmp(platform, "xcb") == 0;
    if (wantsDisplay && qEnvironmentVariableIsEmpty("DISPLAY")) {
        ::testing::AddGlobalTestEnvironment(new NeedsDisplay);
        platform = "offscreen";
    }
    qputenv("QT_QPA_PLATFORM", platform);
    testsupport::waitForDisplay();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace widgettest

// Widgets drawn on the X display (OpenGL, window stacking, X grabs).
#define NOMLET_WIDGET_TEST_MAIN                                                            \
    int main(int argc, char** argv) { return widgettest::run(argc, argv, "xcb"); }

// Widgets that need no real display.
#define NOMLET_OFFSCREEN_WIDGET_TEST_MAIN                                                  \
    int main(int argc, char** argv) { return widgettest::run(argc, argv, "offscreen"); }
