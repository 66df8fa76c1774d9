#pragma once

#include "platform/WindowShape.h"

#include <QHash>

// Shapes kept per window; a compositing manager the test starts and stops.
class FakeWindowShape : public WindowShape {
public:
    bool shapes = true;
    bool compositor = false;
    QHash<WId, QRegion> shaped; // a window without an entry is whole
    int calls = 0;

    bool available() const override { return shapes; }
    bool compositing() const override { return compositor; }
    void setShape(WId window, const QRegion& region) override
    {
        ++calls;
        shaped.insert(window, region);
    }
    void clearShape(WId window) override
    {
        ++calls;
        shaped.remove(window);
    }
    void setCompositing(bool running)
    {
        compositor = running;
        emit compositingChanged(running);
    }
};
