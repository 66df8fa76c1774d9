#include "platform/Defaults.h"
#include "platform/Desktop.h"

#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

// No layer is left out, of the session's or of the fakes.
TEST(Desktop, EveryLayerIsBuilt)
{
    for (const Desktop& desktop : {Desktop::session(Defaults::standard()), FakeDesktop().desktop()}) {
        EXPECT_TRUE(desktop.motion && desktop.windows && desktop.clipboard && desktop.screenshots && desktop.idle
                    && desktop.inhibitors && desktop.wallpaper && desktop.tray && desktop.wake);
    }
}
