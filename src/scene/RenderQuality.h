#pragma once

namespace scene {

// How finely a frame is drawn. Every level shows the same scene; the cheaper
// ones draw fur and edges in ways that cost a software rasteriser less.
struct RenderQuality {
    // Fur: every shell layer drawn over the whole part, or (false) each stack
    // at once: in one pass where its layers nest (every pixel showing the
    // layers it sees in front of what is drawn), else as a few merged layers,
    // one per `furPixelsPerLayer` of fur depth on screen.
    bool everyFurLayer = true;
    float furPixelsPerLayer = 2;
    // How far (pixels) the outline of something soft (fur, a surface under
    // fur) may stray from the true curve: coarser meshes, fewer triangles.
    float softOutlinePixels = 1;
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
        q.softOutlinePixels = step <= 0 ? 2.0f : 3.0f;
        return q;
    }
    static constexpr int kReducedSteps = 3;

    bool operator==(const RenderQuality&) const = default;
};

} // namespace scene
