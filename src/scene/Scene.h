#pragma once

#include "scene/Node.h"

#include <QColor>

namespace scene {

// A tree of nodes with a background and the node the scene is seen from.
class Scene {
public:
    Scene();

    const NodePtr& root() const { return m_root; }
    // Premultiplied on output: a clear background gives transparent pixels.
    QColor background{0, 0, 0, 0};
    // The node with the camera; the first camera in the tree when unset.
    NodePtr pointOfView;

    Node* cameraNode() const;

private:
    NodePtr m_root;
};

} // namespace scene
