/*
 * Returns the background a test assigned, or a default-built one while isAvailable is false.
 */
#pragma once

#include "platform/Wallpaper.h"

// The background the test set.
class FakeWallpaper : public Wallpaper {
public:
    bool isAvailable = true;
    Background shown;

    bool available() const override { return isAvailable; }
    Background current() const override { return isAvailable ? shown : Background{}; }
};
