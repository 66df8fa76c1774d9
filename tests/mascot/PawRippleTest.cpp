#include <QGuiApplication>
#include "support/HelperProgram.h"

#include <gtest/gtest.h>

// The paw and the ripple are widgets: their cases run in a child process with
// a widget application.
TEST(PawAndRipple, ProgramPasses)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    testsupport::expectPassed(testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/paw_ripple_tests"), {}, {}));
}
