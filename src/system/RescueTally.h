#pragma once

// Told once per confirmed quit request that went out (one for a group): the
// companion counts it as a rescue. Whoever counts implements it and
// publishes it.
class RescueTally {
public:
    virtual ~RescueTally() = default;
    virtual void rescued() = 0;
};
