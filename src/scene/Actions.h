#pragma once

#include "scene/Action.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace scene {

class Node;

// How an action's time runs: linear, or slow at the start and/or the end.
enum class Timing { Linear, EaseIn, EaseOut, EaseInEaseOut };

// Ready-made actions: fades, moves, turns and scales that start from the
// node's values when they begin, waits, blocks, and sequences and groups of
// them. Time left over when one step of a sequence ends goes to the next.
class Actions {
public:
    static ActionPtr fadeTo(float opacity, double seconds);
    static ActionPtr fadeIn(double seconds) { return fadeTo(1, seconds); }
    static ActionPtr fadeOut(double seconds) { return fadeTo(0, seconds); }
    static ActionPtr moveTo(const glm::vec3& position, double seconds);
    static ActionPtr moveBy(const glm::vec3& delta, double seconds);
    static ActionPtr scaleTo(float scale, double seconds);
    // To Euler angles (R = Rx·Ry·Rz) along the shortest arc.
    static ActionPtr rotateTo(const glm::vec3& angles, double seconds);
    static ActionPtr wait(double seconds);
    // Runs `fn` once, taking no time.
    static ActionPtr run(std::function<void()> fn);
    // Calls `fn` with the elapsed time (0..seconds) on every step.
    static ActionPtr custom(double seconds, std::function<void(Node&, double elapsed)> fn);
    static ActionPtr removeFromParent();
    static ActionPtr sequence(std::vector<ActionPtr> actions);
    static ActionPtr group(std::vector<ActionPtr> actions);
    // The whole action, its parts included, runs on the timing curve.
    static ActionPtr timed(const ActionPtr& action, Timing timing);

    // Seconds the action takes (0 for an action not made here).
    static double duration(const ActionPtr& action);
};

} // namespace scene
