/*
 * Builds one fake for each desktop layer and bundles them into a Desktop for the code under test.
 * The fakes are held by shared pointers of their own types, so a test can reach the fields that
 * the plain interfaces don't have. desktop() passes on these existing pointers and makes no new
 * fakes, so repeated calls start from the same objects.
 */
#pragma once

#include "platform/Desktop.h"

#include "support/FakeClipboard.h"
#include "support/FakeIdleTime.h"
#include "support/FakeMotionPreference.h"
#include "support/FakePointerControl.h"
#include "support/FakePointerQuery.h"
#include "support/FakeScreenInhibitors.h"
#include "support/FakeScreenshotFolder.h"
#include "support/FakeSystemWake.h"
#include "support/FakeTrayPlace.h"
#include "support/FakeWallpaper.h"
#include "support/FakeWindowList.h"
#include "support/FakeWindowOcclusion.h"
#include "support/FakeWindowShape.h"

// Every desktop layer as its fake, kept typed so that a test can set what
// each one answers; desktop() hands them out as the program's Desktop.
struct FakeDesktop {
    // The initialisers give each newly made FakeDesktop its own set of fakes; a copy of a
    // FakeDesktop shares the set of the one it was copied from.
    std::shared_ptr<FakeMotionPreference> motion = std::make_shared<FakeMotionPreference>();
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeScreenshotFolder> screenshots = std::make_shared<FakeScreenshotFolder>();
    std::shared_ptr<FakeIdleTime> idle = std::make_shared<FakeIdleTime>();
    std::shared_ptr<FakeScreenInhibitors> inhibitors = std::make_shared<FakeScreenInhibitors>();
    std::shared_ptr<FakeWallpaper> wallpaper = std::make_shared<FakeWallpaper>();
    std::shared_ptr<FakeTrayPlace> tray = std::make_shared<FakeTrayPlace>();
    std::shared_ptr<FakeSystemWake> wake = std::make_shared<FakeSystemWake>();
    std::shared_ptr<FakePointerQuery> pointer = std::make_shared<FakePointerQuery>();
    std::shared_ptr<FakeWindowOcclusion> occlusion = std::make_shared<FakeWindowOcclusion>();
    std::shared_ptr<FakeWindowShape> shape = std::make_shared<FakeWindowShape>();
    std::shared_ptr<FakePointerControl> pointerControl = std::make_shared<FakePointerControl>();

    Desktop desktop() const
    {
        // Filled by position, so the order here has to follow the order of Desktop's own fields.
        return Desktop{motion, windows, clipboard, screenshots, idle, inhibitors, wallpaper, tray, wake, pointer, occlusion,
                       shape, pointerControl};
    }
};
