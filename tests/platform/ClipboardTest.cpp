#include "platform/Clipboard.h"

#include <QCoreApplication>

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
    QObject context;
    int answers = 0;
    clipboard.read(1024, {}, &context, [&](const ClipboardContent& c) {
        ++answers;
        EXPECT_FALSE(c.text.has_value());
        EXPECT_TRUE(c.formats.isEmpty());
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
}
