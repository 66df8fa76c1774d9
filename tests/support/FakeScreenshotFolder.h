#pragma once

#include "platform/ScreenshotFolder.h"

// The folder the test names.
class FakeScreenshotFolder : public ScreenshotFolder {
public:
    QString path;

    bool available() const override { return !path.isEmpty(); }
    QString folder() const override { return path; }
};
