#pragma once

// Told of every conversion that made an output (daily life counts it for the
// companion). Whoever counts implements it and publishes it.
class OutputTally {
public:
    virtual ~OutputTally() = default;
    virtual void madeOutput() = 0;
};
