#pragma once

// Whether an AI connection can answer now. The chat implements it and
// publishes it; nobody has: never.
class AIReady {
public:
    virtual ~AIReady() = default;
    virtual bool ready() const = 0;
};
