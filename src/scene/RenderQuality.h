#pragma once

namespace scene {

// How finely a frame is drawn. Every level shows the same scene; the cheaper
// ones draw fur and edges in ways that cost a software rasteriser less.
struct RenderQuality {
    // Fur: every shell layer over the whole part, or (false) the layers
    // seen face-on baked into the part's own surface and only the fur
    // beyond its outline drawn as shells, one per `furPixelsPerLayer` of
    // fur depth on screen.
    bool everyFurLayer = true;
    float furPixelsPerLayer = 2;
    // Multisampling; without it an edge-smoothing pass when `smoothEdges`.
    int samples = 4;
    bool smoothEdges = false;

    // As the scene describes it: what a graphics card draws without effort.
    static RenderQuality full() { return {}; }
    // Cheap steps for software rasterisers, finest first.
    static RenderQuality reduced(int step)
    {
        RenderQuality q;
        q.everyFurLayer = false;
        q.samples = 0;
        q.smoothEdges = true;
        q.furPixelsPerLayer = step <= 0 ? 1.0f : step == 1 ? 2.0f : 4.0f;
        return q;
    }
    static constexpr int kReducedSteps = 3;

    bool operator==(const RenderQuality&) const = default;
};

} // namespace scene
