#pragma once

#include "scene/Material.h"

#include <vector>

namespace scene {

// Fur on a node's geometry, drawn as transparent shells: layer i of n
// (t = (i + 1) / n) is the geometry scaled by 1 + t·length about the node's
// origin and moved down by 0.25·length·t (the fur droops), with material
// layers[i] and rendering order order + i. The renderer decides how many of
// the shells it really draws (see RenderQuality); the look is the same.
struct Fur {
    std::vector<MaterialPtr> layers;
    float length = 0;
    int order = 0;

    int count() const { return int(layers.size()); }
    float scaleOf(int layer) const { return 1 + t(layer) * length; }
    float droopOf(int layer) const { return -0.25f * length * t(layer); }

private:
    float t(int layer) const { return count() > 0 ? float(layer + 1) / float(count()) : 0; }
};

} // namespace scene
