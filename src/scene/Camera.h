#pragma once

#include <memory>

namespace scene {

// A camera hangs on a node and looks along the node's -z.
struct Camera {
    bool orthographic = true;
    // Half the visible height (of the shorter side) in scene units.
    float orthographicScale = 1.0f;
    float fieldOfViewDegrees = 60.0f; // vertical, when perspective
    float zNear = 1.0f;
    float zFar = 100.0f;
};

using CameraPtr = std::shared_ptr<Camera>;

} // namespace scene
