/*
 * Builds a scene's root and picks its camera node.
 */
#include "scene/Scene.h"

namespace scene {

Scene::Scene()
    : m_root(Node::make(QStringLiteral("root")))
{
}

Node* Scene::cameraNode() const
{
    // A pointOfView lacking a camera counts as unset.
    if (pointOfView && pointOfView->camera)
        return pointOfView.get();
    Node* found = nullptr;
    m_root->visit([&](Node& n) {
        if (!found && n.camera)
            found = &n;
    });
    // Null when no visited node has one.
    return found;
}

} // namespace scene
