#pragma once

#include "scene/Scene.h"

#include <glm/glm.hpp>

#include <vector>

namespace scene {

// One thing to draw: a geometry's mesh with one of its materials.
struct DrawItem {
    const Node* node = nullptr;
    GeometryPtr geometry;
    MaterialPtr material;
    glm::mat4 world{1.0f};
    float opacity = 1.0f; // node opacities multiplied down the tree
    int renderingOrder = 0;
    bool blended = false;
};

struct LightItem {
    LightType type;
    glm::vec3 color; // linear, already scaled by intensity
    glm::vec3 direction; // the way the light travels, world space
};

// What a frame draws, in order: a stable sort by rendering order, opaque
// before blended within one order. Hidden subtrees and fully transparent
// nodes are left out. Needs no graphics context.
struct DrawList {
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 viewDirection{0, 0, -1};

    static DrawList build(const Scene& scene, float aspect);
};

// sRGB component to linear light.
float srgbToLinear(float c);

} // namespace scene
