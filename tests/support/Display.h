#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <unistd.h>

namespace testsupport {

// A virtual display refuses connections while it starts, and while it resets
// after its last client left (Xvfb without -noreset, as xvfb-run starts it);
// Qt aborts the process when its first connection fails. Waits until the X
// server takes a connection (at most about 10 s); does nothing without DISPLAY.
inline void waitForDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        return;
    for (int attempt = 0; attempt < 50; ++attempt) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const bool ok = xcb_connection_has_error(c) == 0;
        xcb_disconnect(c);
        if (ok)
            return;
        ::usleep(200 * 1000);
    }
}

} // namespace testsupport
