#include "convert/Office.h"

// This program's document conversions start soffice from one warm profile,
// kept in the build tree for every run of it.
namespace {

const bool kWarm = (Office::keepWarmProfileIn(QStringLiteral(NOMLET_BINARY_DIR "/tests/convert/office-profile")), true);

} // namespace
