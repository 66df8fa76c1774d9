/*
 * Serves a window list from plain fields a test fills in, and logs the close and minimize requests
 * that reach a listed window. While isAvailable is false, queries report nothing and requests
 * return false unlogged, though the fields keep their contents.
 */
#pragma once

#include "platform/WindowList.h"

#include <algorithm>

// The windows the test lists; a close request removes the window, as an
// app that agrees to close would.
class FakeWindowList : public WindowList {
public:
    bool isAvailable = true;
    QList<Window> listed;
    std::optional<quint32> focused;
    bool refuseClose = false;
    QList<quint32> closeRequests;
    QList<quint32> minimized;
    bool desktopShown = false;

    bool available() const override { return isAvailable; }
    bool desktopWindow() const override { return isAvailable && desktopShown; }
    QList<Window> windows() const override { return isAvailable ? listed : QList<Window>(); }
    std::optional<Window> active() const override
    {
        // Goes through windows(), so an unavailable list has no active window; a focused id that
        // is not listed gives nullopt too.
        for (const Window& w : windows())
            if (focused && w.id == *focused)
                return w;
        return std::nullopt;
    }
    bool close(quint32 window) override
    {
        const auto it = std::find_if(listed.begin(), listed.end(), [&](const Window& w) { return w.id == window; });
        if (!isAvailable || it == listed.end())
            return false;
        closeRequests << window;
        // A refused close is still logged and returns true; the window just stays listed.
        if (!refuseClose)
            listed.erase(it);
        return true;
    }
    bool minimize(quint32 window) override
    {
        const bool known = std::any_of(listed.begin(), listed.end(), [&](const Window& w) { return w.id == window; });
        if (isAvailable && known)
            minimized << window;
        return isAvailable && known;
    }
};
