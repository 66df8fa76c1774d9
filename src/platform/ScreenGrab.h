#pragma once

#include <QString>

// A picture of the whole screen: the X11 root window. A Wayland session
// lets no program read the screen this way, so there it is not available.
// Main thread only.
namespace ScreenGrab {

bool available();
// Saves the screen as a PNG at `path` (a new file); false when it could not.
bool saveTo(const QString& path);

} // namespace ScreenGrab
