#pragma once

#include "platform/ScreenshotFolder.h"

// The folder and name beginning the test names.
class FakeScreenshotFolder : public ScreenshotFolder {
public:
    QString path;
    std::optional<QString> prefix;

    bool available() const override { return !path.isEmpty(); }
    QString folder() const override { return path; }
    std::optional<QString> namePrefix() const override { return prefix; }
};
