#pragma once

#include "platform/Clipboard.h"
#include "platform/IdleTime.h"
#include "platform/MotionPreference.h"
#include "platform/PointerControl.h"
#include "platform/PointerQuery.h"
#include "platform/ScreenInhibitors.h"
#include "platform/ScreenshotFolder.h"
#include "platform/SystemWake.h"
#include "platform/TrayPlace.h"
#include "platform/Wallpaper.h"
#include "platform/WindowList.h"
#include "platform/WindowOcclusion.h"
#include "platform/WindowShape.h"

#include <memory>

// Every layer through which the program reaches the desktop, handed to the
// parts that need one; tests hand in fakes.
struct Desktop {
    std::shared_ptr<MotionPreference> motion;
    std::shared_ptr<WindowList> windows;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<ScreenshotFolder> screenshots;
    std::shared_ptr<IdleTime> idle;
    std::shared_ptr<ScreenInhibitors> inhibitors;
    std::shared_ptr<Wallpaper> wallpaper;
    std::shared_ptr<TrayPlace> tray;
    std::shared_ptr<SystemWake> wake;
    std::shared_ptr<PointerQuery> pointer;
    std::shared_ptr<WindowOcclusion> occlusion;
    std::shared_ptr<WindowShape> shape;
    std::shared_ptr<PointerControl> pointerControl;

    // The Linux layers of this session, with the program's `settings`. On the
    // main thread, once the application object exists: the clipboard counts
    // changes from then on.
    static Desktop session(const Defaults& settings);
};
