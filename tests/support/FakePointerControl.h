#pragma once

#include "platform/PointerControl.h"

#include <QList>

// A pointer that stays where it was put, and an Escape key the test presses.
class FakePointerControl : public PointerControl {
public:
    bool isAvailable = true;
    bool escapeFree = true;
    QPoint at;
    QList<QPoint> moves;
    std::function<void()> escape; // set while grabbed
    int grabs = 0;

    bool available() const override { return isAvailable; }
    QPoint position() const override { return at; }
    void moveTo(QPoint to) override
    {
        at = to;
        moves.append(to);
    }
    bool grabEscape(std::function<void()> pressed) override
    {
        if (!escapeFree)
            return false;
        escape = std::move(pressed);
        ++grabs;
        return true;
    }
    void releaseEscape() override { escape = nullptr; }
    bool grabbed() const { return bool(escape); }
};
