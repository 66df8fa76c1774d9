#include "platform/Clipboard.h"

#include <gtest/gtest.h>

// The offscreen platform's clipboard is this process's alone: not the
// desktop's, so nothing is read or written.
TEST(SessionClipboard, OffscreenIsNotTheDesktopsClipboard)
{
    SessionClipboard clipboard;
    EXPECT_FALSE(clipboard.available());
    clipboard.setText("yok");
    clipboard.setFiles({"/tmp/x"});
    EXPECT_EQ(clipboard.changeCount(), 0u);
    EXPECT_FALSE(clipboard.text().has_value());
    EXPECT_FALSE(clipboard.secret());
}
