#pragma once

#include "scene/Action.h"
#include "scene/Camera.h"
#include "scene/Fur.h"
#include "scene/Geometry.h"
#include "scene/Light.h"

#include <QString>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace scene {

class Node;
using NodePtr = std::shared_ptr<Node>;

// One node of the scene tree. A node owns its children; the parent link is
// weak. Rotation is kept as a quaternion; Euler angles use R = Rx·Ry·Rz.
class Node : public std::enable_shared_from_this<Node> {
public:
    static NodePtr make(const QString& name = QString());
    static NodePtr make(GeometryPtr geometry);

    // Tree.
    void addChild(const NodePtr& child);
    void insertChild(const NodePtr& child, std::size_t index);
    void removeFromParent();
    void removeAllChildren();
    const std::vector<NodePtr>& children() const { return m_children; }
    Node* parent() const { return m_parent; }
    // Depth-first, this node first.
    void visit(const std::function<void(Node&)>& fn);
    // Nodes in the subtree below this one (not counting itself).
    int descendantCount() const;
    NodePtr childNamed(const QString& name, bool recursive = true) const;

    // Transform.
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    void setEulerAngles(const glm::vec3& angles);
    glm::vec3 eulerAngles() const;
    void setOrientation(const glm::quat& q);
    glm::quat orientation() const { return m_orientation; }
    glm::mat4 pivot{1.0f};
    glm::mat4 localTransform() const;
    glm::mat4 worldTransform() const;

    // Drawing.
    GeometryPtr geometry;
    // Shell fur on the geometry; drawn only with a geometry.
    std::vector<Fur> fur;
    int renderingOrder = 0;
    bool hidden = false;
    float opacity = 1.0f;
    QString name;
    LightPtr light;
    CameraPtr camera;

    // Actions.
    void runAction(const ActionPtr& action);
    void removeAllActions() { m_actions.clear(); }
    bool hasActions() const { return !m_actions.empty(); }
    // True when this node or any below it runs an action.
    bool subtreeHasActions() const;
    // Steps this node's actions and those below it.
    void advanceActions(double dt);

private:
    Node() = default;
    Node* m_parent = nullptr;
    std::vector<NodePtr> m_children;
    glm::quat m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_euler{0.0f};
    bool m_eulerValid = true;
    std::vector<ActionPtr> m_actions;
};

} // namespace scene
