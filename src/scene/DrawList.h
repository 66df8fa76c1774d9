#pragma once

#include "scene/Scene.h"

#include <QRect>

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
    // Fur: one shell layer of `fur` (`layer` ≥ 0, the shell's transform in
    // `world`), or the whole stack (-1, drawn as the renderer sees fit).
    const Fur* fur = nullptr;
    int layer = -1;
};

struct LightItem {
    LightType type;
    glm::vec3 color; // linear, already scaled by intensity
    glm::vec3 direction; // the way the light travels, world space
};

// What a frame draws, in order: a stable sort by rendering order, opaque
// before blended within one order. Hidden subtrees and fully transparent
// nodes are left out. Fur comes as one item per shell layer when
// `everyFurLayer`, else as one item per stack. Needs no graphics context.
struct DrawList {
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 viewDirection{0, 0, -1};

    static DrawList build(const Scene& scene, float aspect, bool everyFurLayer = true);

    // Pixels of a `size` frame that an item may touch (a bound: a sphere
    // around its geometry and fur), clipped to the frame.
    QRect pixelBounds(const DrawItem& item, QSize size) const;
    // The same around every item with a hard outline: opaque, without fur.
    // Fur draws soft outlines of its own. Overlapping boxes are merged.
    std::vector<QRect> hardEdges(QSize size) const;
};

// sRGB component to linear light.
float srgbToLinear(float c);

} // namespace scene
