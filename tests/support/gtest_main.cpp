#include "support/Display.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Tests run headless unless a binary is started under a display on purpose.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("NOMLET_TEST_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::waitForDisplay();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
