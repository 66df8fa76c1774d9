#pragma once

#include <QString>

#include <functional>

class QDBusConnection;

// A picture of the whole screen. Under X11 it is the root window; in a
// Wayland session XWayland's root holds none of the native windows, so the
// desktop portal's Screenshot interface takes it there (the desktop may ask
// the user first). Main thread only.
namespace ScreenGrab {

using Done = std::function<void(bool saved)>;

// The portal may show the desktop's own question before it answers.
inline constexpr int kPortalTimeoutMs = 60'000;
// A larger picture from the portal is not read.
inline constexpr qint64 kMaxPortalBytes = 256'000'000;

// The desktop session is a Wayland one.
bool wayland();
bool available();

// Saves the screen as a PNG at `path` (a new file, the owner's only): through
// the portal in a Wayland session, else from the X server. `done` runs once,
// later, on the main thread.
void take(const QString& path, Done done);
// Through the Screenshot portal on `bus`. The portal's own copy of the picture
// is read and removed.
void throughPortal(const QDBusConnection& bus, const QString& path, Done done, int timeoutMs = kPortalTimeoutMs);
// The X server's root window, at once; false when it could not.
bool saveTo(const QString& path);

} // namespace ScreenGrab
