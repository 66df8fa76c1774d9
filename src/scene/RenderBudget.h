#pragma once

#include "scene/RenderQuality.h"

#include <vector>

namespace scene {

// Picks how finely frames are drawn from how long they take here, so that a
// slow machine gets a simpler picture rather than a hot processor. It starts
// with everything on a graphics card and with the reduced steps on a
// software rasteriser, steps down when frames keep taking longer than the
// budget, and tries a finer step again only after it has been fast for a
// while, waiting longer each time a step had to be left.
class RenderBudget {
public:
    static constexpr double kBudgetMs = 6;
    static constexpr int kSlowFrames = 8;   // frames over budget before a step down
    static constexpr int kFastFrames = 240; // frames well within it before a step up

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
    int m_slow = 0;
    int m_fast = 0;
};

} // namespace scene
