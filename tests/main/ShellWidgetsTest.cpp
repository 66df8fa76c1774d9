#include "support/HelperProgram.h"

// The shell's widget programs need a real X display (the monster draws with
// OpenGL and the hot keys are X grabs): run under xvfb-run they pass,
// without a display they are skipped.
TEST(ShellWidgets, ProgramPasses)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOMLET_PROGRAM", QStringLiteral(NOMLET_BINARY_DIR "/nomlet"));
    testsupport::expectPassed(
        testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/shell_tests"), {}, QStringLiteral("xcb"), env));
}
