#include "scene/RenderBudget.h"

#include <algorithm>

namespace scene {

RenderBudget::RenderBudget(bool software)
{
    m_levels.push_back(RenderQuality::full());
    for (int step = 0; step < RenderQuality::kReducedSteps; ++step)
        m_levels.push_back(RenderQuality::reduced(step));
    m_patience.assign(m_levels.size(), kFastFrames);
    m_level = software ? 1 : 0;
}

bool RenderBudget::frameTook(double ms)
{
    if (!(ms >= 0))
        return false;
    // The first frame at a level builds its programs and meshes (seconds
    // on a busy software renderer): it says nothing about the frames after.
    if (m_frames++ == 0)
        return false;
    m_average = m_frames == 2 ? ms : m_average + (ms - m_average) / 8;
    if (m_average > kBudgetMs) {
        m_fast = 0;
        if (m_frames <= kSlowFrames || m_level + 1 >= levels())
            return false;
        // The level left waits twice as long before it is tried again.
        m_patience[std::size_t(m_level)] *= 2;
        moveTo(m_level + 1);
        return true;
    }
    // A finer level costs several times more: try it only when far within.
    if (m_level == 0 || m_average > kBudgetMs / 4) {
        m_fast = 0;
        return false;
    }
    if (++m_fast < m_patience[std::size_t(m_level - 1)])
        return false;
    moveTo(m_level - 1);
    return true;
}

void RenderBudget::moveTo(int level)
{
    m_level = level;
    m_frames = 0;
    m_fast = 0;
    m_average = 0;
}

} // namespace scene
