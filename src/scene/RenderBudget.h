#pragma once

#include "scene/RenderQuality.h"

#include <vector>

namespace scene {

// Picks how finely frames are drawn from how long they take here, so that a
// slow machine gets a simpler picture rather than a hot processor. It starts
// with everything on a graphics card and with the reduced steps on a
// software rasteriser, steps down when the frames' running average passes
// the budget, and tries a finer step again only after the average has stayed
// far within it for a while, waiting twice as long each time a step had to
// be left.
class RenderBudget {
public:
    static constexpr double kBudgetMs = 6;
    static constexpr int kSlowFrames = 8;   // frames at a level (after its first) before a coarser one
    static constexpr int kFastFrames = 240; // frames far within the budget before a finer level

    explicit RenderBudget(bool software = false);

    const RenderQuality& quality() const { return m_levels[std::size_t(m_level)]; }
    int level() const { return m_level; }
    int levels() const { return int(m_levels.size()); }

    // A frame took `ms` (drawing and reading back). True when the quality changed.
    bool frameTook(double ms);

private:
    std::vector<RenderQuality> m_levels; // finest first
    std::vector<int> m_patience;         // fast frames needed to try each level again
    int m_level = 0;
    int m_frames = 0;       // at this level
    double m_average = 0;   // ms, over about the last eight frames
    int m_fast = 0;         // frames in a row far within the budget
    void moveTo(int level);
};

} // namespace scene
