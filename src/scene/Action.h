#pragma once

#include <memory>

namespace scene {

class Node;

// Something a node runs over time (moves, fades, sequences). The scene
// advances every running action once per frame; an action that reports
// itself finished is dropped.
class Action {
public:
    virtual ~Action() = default;
    // Advances by dt seconds; returns false once finished.
    virtual bool step(Node& node, double dt) = 0;
};

using ActionPtr = std::shared_ptr<Action>;

} // namespace scene
