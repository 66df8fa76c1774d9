#pragma once

// Test programs for widgets: gtest cases that need a widget application,
// run as children of the test binaries (whose own process has none).

#include "support/Display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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

// Fires a timer now instead of waiting for it.
inline void fire(QTimer* timer)
{
    ASSERT_NE(timer, nullptr);
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

} // namespace widgettest

#define NOMLET_WIDGET_TEST_MAIN                                                            \
    int main(int argc, char** argv)                                                        \
    {                                                                                      \
        testsupport::waitForDisplay();                                                     \
        QApplication app(argc, argv);                                                      \
        ::testing::InitGoogleTest(&argc, argv);                                            \
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {                     \
            std::fprintf(stderr, "needs the xcb platform\n");                              \
            return 77;                                                                     \
        }                                                                                  \
        return RUN_ALL_TESTS();                                                            \
    }

// The same for widgets that need no real display (the offscreen platform).
#define NOMLET_OFFSCREEN_WIDGET_TEST_MAIN                                                  \
    int main(int argc, char** argv)                                                        \
    {                                                                                      \
        testsupport::waitForDisplay();                                                     \
        QApplication app(argc, argv);                                                      \
        ::testing::InitGoogleTest(&argc, argv);                                            \
        return RUN_ALL_TESTS();                                                            \
    }
