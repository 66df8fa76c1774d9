#include "support/HelperProgram.h"

namespace {

// The window's widgets need a widget application: they run in a child program.
TEST(PrivacyViewWidgets, ProgramPasses)
{
    testsupport::expectPassed(testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/privacy_view_tests")));
}

} // namespace
