#pragma once

#include "scene/DrawList.h"

#include <QColor>
#include <QSize>

#include <vector>

namespace scene {

// Whether a frame would look different from the last one drawn: nothing
// moved further than a fraction of a pixel, nothing appeared or went, no
// material changed. A scene that stands still then costs nothing to show.
// Slow motions add up against the frame drawn, so they still show.
class FrameGate {
public:
    // How far (in pixels) anything may move before the picture is redrawn.
    static constexpr float kTolerance = 0.75f;

    // True when `list` (made for a frame of `size`) should be drawn.
    bool needsFrame(const DrawList& list, QColor background, QSize size) const;
    // The frame of `list` was drawn.
    void drawn(const DrawList& list, QColor background, QSize size);
    // The next frame is drawn whatever it shows.
    void invalidate() { m_valid = false; }

private:
    struct Seen {
        const Node* node;
        const Geometry* geometry;
        const Mesh* mesh;
        const Material* material;
        quint64 look; // the material's (and fur's) looks
        glm::mat4 world;
        float reach;  // farthest point from the item's origin, unscaled
        float opacity;
        int order;
        int layer;
    };
    static Seen seen(const DrawItem& item);

    std::vector<Seen> m_seen;
    std::vector<LightItem> m_lights;
    glm::mat4 m_view{1.0f}, m_projection{1.0f};
    QColor m_background;
    QSize m_size;
    bool m_valid = false;
};

} // namespace scene
