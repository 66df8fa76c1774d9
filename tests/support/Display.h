#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

// Whether the X server named by DISPLAY takes a connection and answers a
// request on it.
inline bool displayAnswers()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool ok = xcb_connection_has_error(c) == 0;
    if (ok) {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        ok = reply != nullptr;
        std::free(reply);
    }
    xcb_disconnect(c);
    return ok;
}

// A virtual display refuses connections while it starts, and while it resets
// after its last client left (Xvfb without -noreset, as xvfb-run starts it);
// a busy machine starts it slowly, and one with many X servers coming and
// going refuses now and then. Qt aborts the process when its first connection
// fails: waits until the X server answers, trying again for a long while (a
// generous guard, not a pace); does nothing without DISPLAY.
inline void waitForDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        return;
    QElapsedTimer waited;
    waited.start();
    while (!displayAnswers()) {
        if (waited.elapsed() > 180000) {
            std::fprintf(stderr, "the display %s did not answer in %lld s\n", qgetenv("DISPLAY").constData(),
                         waited.elapsed() / 1000);
            return;
        }
        ::usleep(200 * 1000);
    }
}

} // namespace testsupport
