#pragma once

#include <QColor>

#include <memory>

namespace scene {

enum class LightType { Ambient, Directional };

// A light hangs on a node; a directional light shines along the node's -z.
// Intensity 1000 is the light's colour at full strength.
struct Light {
    LightType type = LightType::Directional;
    QColor color{255, 255, 255};
    float intensity = 1000.0f;
};

using LightPtr = std::shared_ptr<Light>;

} // namespace scene
