#include <QGuiApplication>
#include "support/HelperProgram.h"

#include <gtest/gtest.h>

// Each widget test program runs with a real widget application in a child
// process; its own gtest report is shown when it fails.
class DeskWidgets : public ::testing::TestWithParam<const char*> {};

TEST_P(DeskWidgets, ProgramPasses)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    testsupport::expectPassed(
        testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/") + QString::fromLatin1(GetParam()), {}, {}));
}

INSTANTIATE_TEST_SUITE_P(Programs, DeskWidgets, ::testing::Values("monster_input_tests", "bubble_tests"));
