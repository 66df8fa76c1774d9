/*
 * Builds the desktop layers of a real session; only the screenshot folder is given the settings.
 */
#include "platform/Desktop.h"

#include "platform/X11WindowShape.h"

Desktop Desktop::session(const Defaults& settings)
{
    // Values are matched to members by position, so they must follow the struct's order; a missing
    // last one would be a null pointer.
    return Desktop{
        std::make_shared<GnomeMotionPreference>(), std::make_shared<X11WindowList>(),
        std::make_shared<SessionClipboard>(),      std::make_shared<XdgScreenshotFolder>(QString(), &settings),
        std::make_shared<SessionIdleTime>(),       std::make_shared<GnomeScreenInhibitors>(),
        std::make_shared<GSettingsWallpaper>(),    std::make_shared<SessionTrayPlace>(),
        std::make_shared<LogindSystemWake>(),
        std::make_shared<X11PointerQuery>(),       WindowOcclusion::system(),
        std::make_shared<X11WindowShape>(),
        std::make_shared<X11PointerControl>(),
    };
}
