/*
 * Keeps a tree of nodes, each with a transform and running actions. Parents hold their children by
 * shared pointer and children point back with a plain pointer, so a change to the tree must update
 * both sides. World transforms are multiplied up the parent chain on each call, not stored.
 */
#include "scene/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

NodePtr Node::make(const QString& name)
{
    NodePtr n(new Node());
    n->name = name;
    return n;
}

NodePtr Node::make(GeometryPtr g)
{
    NodePtr n(new Node());
    n->geometry = std::move(g);
    return n;
}

void Node::addChild(const NodePtr& child)
{
    insertChild(child, m_children.size());
}

void Node::insertChild(const NodePtr& child, std::size_t index)
{
    if (!child || child.get() == this)
        return;
    // A node cannot become its own descendant.
    for (Node* p = m_parent; p; p = p->m_parent)
        if (p == child.get())
            return;
    // child may refer to an entry of the old parent's list, which the removal erases; this copy
    // keeps the node alive. index applies to the list after that removal.
    NodePtr keep = child;
    keep->removeFromParent();
    keep->m_parent = this;
    m_children.insert(m_children.begin() + std::min(index, m_children.size()), keep);
}

void Node::removeFromParent()
{
    if (!m_parent)
        return;
    Node* parent = m_parent;
    m_parent = nullptr;
    auto& list = parent->m_children;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const NodePtr& n) { return n.get() == this; }),
               list.end());
}

void Node::removeAllChildren()
{
    // Children held elsewhere outlive this list, so their parent pointers must not linger.
    for (auto& c : m_children)
        c->m_parent = nullptr;
    m_children.clear();
}

void Node::visit(const std::function<void(Node&)>& fn)
{
    fn(*this);
    // A copy, so the callback may change the tree.
    const auto children = m_children;
    for (const auto& c : children)
        c->visit(fn);
}

int Node::descendantCount() const
{
    int n = 0;
    for (const auto& c : m_children)
        n += 1 + c->descendantCount();
    return n;
}

NodePtr Node::childNamed(const QString& name, bool recursive) const
{
    for (const auto& c : m_children)
        if (c->name == name)
            return c;
    // Depth-first: a deep match under the first child beats a shallower one under the second.
    if (recursive)
        for (const auto& c : m_children)
            if (auto found = c->childNamed(name, true))
                return found;
    return nullptr;
}

void Node::setEulerAngles(const glm::vec3& a)
{
    m_euler = a;
    m_eulerValid = true;
    m_orientation = glm::angleAxis(a.x, glm::vec3(1, 0, 0)) * glm::angleAxis(a.y, glm::vec3(0, 1, 0))
        * glm::angleAxis(a.z, glm::vec3(0, 0, 1));
}

glm::vec3 Node::eulerAngles() const
{
    // Returning the angles as set keeps values a decomposition would change, such as turns beyond
    // a full circle.
    if (m_eulerValid)
        return m_euler;
    // Decompose R = Rx·Ry·Rz.
    const glm::mat3 m = glm::mat3_cast(m_orientation);
    const float sy = std::clamp(m[2][0], -1.0f, 1.0f);
    const float y = std::asin(sy);
    if (std::abs(sy) < 0.99999f)
        return {std::atan2(-m[2][1], m[2][2]), y, std::atan2(-m[1][0], m[0][0])};
    // With y at 90 degrees, x and z turn about the same axis, so z becomes 0 and x takes both: x =
    // 10, z = 20 degrees comes back as x = 30.
    return {std::atan2(m[1][2], m[1][1]), y, 0.0f};
}

void Node::setOrientation(const glm::quat& q)
{
    const float len = glm::length(q);
    m_orientation = (std::isfinite(len) && len > 1e-9f) ? q / len : glm::quat(1, 0, 0, 0);
    m_eulerValid = false;
}

glm::mat4 Node::localTransform() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(m_orientation)
        * glm::scale(glm::mat4(1.0f), scale);
    // Undoing the pivot first puts the pivot's own origin at position.
    if (pivot != glm::mat4(1.0f))
        m = m * glm::inverse(pivot);
    return m;
}

glm::mat4 Node::worldTransform() const
{
    glm::mat4 m = localTransform();
    for (const Node* p = m_parent; p; p = p->m_parent)
        m = p->localTransform() * m;
    return m;
}

void Node::runAction(const ActionPtr& action)
{
    if (action)
        m_actions.push_back(action);
}

bool Node::subtreeHasActions() const
{
    if (!m_actions.empty())
        return true;
    for (const auto& c : m_children)
        if (c->subtreeHasActions())
            return true;
    return false;
}

void Node::advanceActions(double dt)
{
    auto running = m_actions;
    // Emptied before stepping, so an action started on this node by a step is kept but waits for
    // the next call.
    m_actions.clear();
    for (auto& a : running)
        if (a->step(*this, dt))
            m_actions.push_back(a);
    const auto children = m_children;
    for (const auto& c : children)
        c->advanceActions(dt);
}

} // namespace scene
