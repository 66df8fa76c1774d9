/*
 * Answers with the state last put in `now`, directly or through set(), and with a default State
 * while `isAvailable` is false.
 */
#pragma once

#include "platform/PointerQuery.h"

// The pointer where the test put it.
class FakePointerQuery : public PointerQuery {
public:
    bool isAvailable = true;
    State now{true, {}, false, false, false};

    void set(QPoint position, bool left)
    {
        now.valid = true;
        now.position = position;
        now.left = left;
    }

    bool available() const override { return isAvailable; }
    State state() const override { return isAvailable ? now : State{}; }
};
