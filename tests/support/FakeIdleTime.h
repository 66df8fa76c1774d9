#pragma once

#include "platform/IdleTime.h"

// Idle for as long as the test says.
class FakeIdleTime : public IdleTime {
public:
    std::optional<double> idle = 0.0;

    bool available() const override { return idle.has_value(); }
    std::optional<double> seconds() const override { return idle; }
};
