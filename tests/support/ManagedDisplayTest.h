#pragma once

#include "support/PrivateDisplay.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

// A test on a display of its own with a real window manager (openbox), for
// what needs the window list and close requests; skipped without openbox.
class ManagedDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("openbox").isEmpty())
            GTEST_SKIP() << "openbox is needed";
        ASSERT_TRUE(display.valid());
        ASSERT_TRUE(display.startWindowManager());
    }

    PrivateDisplay display;
};
