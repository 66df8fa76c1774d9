/*
 * Flattens the scene tree into a list of draw items and lights with the camera's matrices, and
 * works out which pixels the items can cover. build() walks the nodes, sets up view and
 * projection, then sorts the items with the help of that view. pixelBounds() and hardEdges() read
 * what build() stored, so they come after it. Items hold plain pointers to nodes and their fur, so
 * the list is usable only while the scene keeps those in place.
 */
#include "scene/DrawList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

// Input outside 0..1 is clamped first; 0.5 comes out at about 0.214.
float srgbToLinear(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

namespace {

void collect(const Node& node, const glm::mat4& parentWorld, float parentOpacity, bool everyFurLayer, DrawList& out)
{
    if (node.hidden)
        return;
    const float opacity = parentOpacity * std::clamp(node.opacity, 0.0f, 1.0f);
    // Drops the whole subtree, its lights included; written this way, the test also catches NaN.
    // Opacity multiplies downwards: 0.5 under 0.5 gives 0.25.
    if (!(opacity > 0.0f))
        return;
    const glm::mat4 world = parentWorld * node.localTransform();
    if (node.light) {
        const QColor c = node.light->color.isValid() ? node.light->color : QColor(Qt::white);
        // An intensity of 1000 gives a factor of 1. The node's opacity does not dim its light.
        const float k = std::max(node.light->intensity, 0.0f) / 1000.0f;
        const glm::vec3 colour(srgbToLinear(c.redF()) * k, srgbToLinear(c.greenF()) * k, srgbToLinear(c.blueF()) * k);
        const glm::vec3 dir = glm::vec3(world * glm::vec4(0, 0, -1, 0));
        const float len = glm::length(dir);
        out.lights.push_back({node.light->type, colour, len > 1e-9f ? dir / len : glm::vec3(0, 0, -1)});
    }
    // Fur is gathered inside this test too, so a node without a drawable mesh and a material shows
    // none.
    if (node.geometry && node.geometry->mesh() && !node.geometry->mesh()->indices.empty()
        && !node.geometry->materials().empty()) {
        // One element per geometry: it draws with its first material.
        const MaterialPtr& m = node.geometry->materials().front();
        DrawItem item;
        item.node = &node;
        item.geometry = node.geometry;
        item.material = m;
        item.world = world;
        item.opacity = opacity;
        item.renderingOrder = node.renderingOrder;
        item.blended = opacity < 1.0f || m->needsBlending();
        out.items.push_back(std::move(item));
        for (const Fur& fur : node.fur) {
            if (fur.layers.empty() || !fur.layers.back())
                continue;
            DrawItem shell;
            shell.node = &node;
            shell.geometry = node.geometry;
            shell.opacity = opacity;
            shell.fur = &fur;
            if (!everyFurLayer) {
                // In the order of its top layer, which shows most of it.
                shell.material = fur.layers.back();
                shell.world = world;
                // With order 10 and a count of 8, the single item sorts at 17.
                shell.renderingOrder = fur.order + fur.count() - 1;
                shell.blended = true;
                out.items.push_back(std::move(shell));
                continue;
            }
            for (int i = 0; i < fur.count(); ++i) {
                if (!fur.layers[std::size_t(i)])
                    continue;
                shell.material = fur.layers[std::size_t(i)];
                // The layer is scaled first and shifted after, so its droop is not multiplied by
                // its scale.
                shell.world = world * glm::translate(glm::mat4(1.0f), glm::vec3(0, fur.droopOf(i), 0))
                    * glm::scale(glm::mat4(1.0f), glm::vec3(fur.scaleOf(i)));
                shell.renderingOrder = fur.order + i;
                shell.blended = opacity < 1.0f || shell.material->needsBlending();
                shell.layer = i;
                // Copied, not moved, as the next layer reuses the node, geometry and opacity set
                // above.
                out.items.push_back(shell);
            }
        }
    }
    for (const auto& c : node.children())
        collect(*c, world, opacity, everyFurLayer, out);
}

} // namespace

DrawList DrawList::build(const Scene& scene, float aspect, bool everyFurLayer)
{
    DrawList out;
    collect(*scene.root(), glm::mat4(1.0f), 1.0f, everyFurLayer, out);

    aspect = (std::isfinite(aspect) && aspect > 0) ? aspect : 1.0f;
    if (Node* camNode = scene.cameraNode()) {
        const glm::mat4 camWorld = camNode->worldTransform();
        out.view = glm::inverse(camWorld);
        const glm::vec3 d = glm::vec3(camWorld * glm::vec4(0, 0, -1, 0));
        out.viewDirection = glm::length(d) > 1e-9f ? glm::normalize(d) : glm::vec3(0, 0, -1);
        const Camera& cam = *camNode->camera;
        const float zNear = std::max(cam.zNear, 1e-4f);
        // Keeps the depth range from being empty or reversed, which would break either projection.
        const float zFar = std::max(cam.zFar, zNear + 1e-3f);
        if (cam.orthographic) {
            // The scale spans the shorter side, as the view is resized.
            const float s = std::max(cam.orthographicScale, 1e-4f);
            // With a scale of 1, an aspect of 2 gives half extents of 2 by 1, and an aspect of 0.5
            // gives 1 by 2.
            const float w = aspect >= 1 ? s * aspect : s, h = aspect >= 1 ? s : s / aspect;
            out.projection = glm::ortho(-w, w, -h, h, zNear, zFar);
        } else {
            out.projection = glm::perspective(glm::radians(std::clamp(cam.fieldOfViewDegrees, 1.0f, 170.0f)), aspect, zNear, zFar);
        }
    } else {
        out.view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
        out.projection = glm::ortho(-aspect, aspect, -1.0f, 1.0f, 1.0f, 100.0f);
    }

    // Opaque items of one order nearest first, so that the depth test turns
    // away what they hide before it is shaded; it looks the same.
    std::vector<float> nearest(out.items.size());
    for (std::size_t i = 0; i < out.items.size(); ++i) {
        const DrawItem& item = out.items[i];
        const glm::vec4 c = out.view * item.world * glm::vec4(0, 0, 0, 1);
        const glm::mat3 w(item.world);
        const float scale = std::max({glm::length(w[0]), glm::length(w[1]), glm::length(w[2])});
        // The view looks along -z, so this is the distance to the near side of the bounding
        // sphere: a centre at z = -10 with radius 2 gives 8. Taking the largest axis scale keeps
        // the sphere big enough under uneven scaling.
        nearest[i] = -(c.z + item.geometry->boundingRadius() * scale);
    }
    std::vector<std::size_t> order(out.items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices, since nearest matches items by position. Within one order, opaque items
    // precede blended ones. Blended ones compare equal and keep tree order, parents before
    // children, which needs a stable sort.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const DrawItem& a = out.items[i];
        const DrawItem& b = out.items[j];
        if (a.renderingOrder != b.renderingOrder)
            return a.renderingOrder < b.renderingOrder;
        if (a.blended != b.blended)
            return !a.blended;
        return !a.blended && nearest[i] < nearest[j];
    });
    std::vector<DrawItem> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(out.items[i]));
    out.items = std::move(sorted);
    return out;
}

} // namespace scene

namespace scene {

QRect DrawList::pixelBounds(const DrawItem& item, QSize size) const
{
    if (size.isEmpty())
        return {};
    const glm::mat4 viewProj = projection * view;
    const glm::mat3 w(item.world);
    const float scale = std::max({glm::length(w[0]), glm::length(w[1]), glm::length(w[2])});
    float reach = item.geometry->boundingRadius();
    // An item for the whole coat has the body's plain world matrix, so the outer layer's scale is
    // applied here, with a quarter of the fur length as margin. Separate layers already carry
    // scale and droop in their matrix.
    if (item.fur && item.layer < 0)
        reach = reach * item.fur->scaleOf(item.fur->count() - 1) + 0.25f * item.fur->length;
    const float r = reach * scale;
    const glm::vec4 c = item.world * glm::vec4(0, 0, 0, 1);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Every corner of the box around the sphere, projected.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 p = viewProj
            * glm::vec4(c.x + ((corner & 1) ? r : -r), c.y + ((corner & 2) ? r : -r), c.z + ((corner & 4) ? r : -r), 1);
        if (!(p.w > 1e-6f))
            return QRect(QPoint(0, 0), size); // behind the eye: anything goes
        const float px = (p.x / p.w * 0.5f + 0.5f) * float(size.width());
        const float py = (0.5f - p.y / p.w * 0.5f) * float(size.height());
        x0 = std::min(x0, px), x1 = std::max(x1, px);
        y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    // Rounded outwards with 2 more pixels on each side; an item outside the view ends up with an
    // empty rectangle.
    const QRect box(QPoint(int(std::floor(x0)) - 2, int(std::floor(y0)) - 2),
                    QPoint(int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2));
    return box.intersected(QRect(QPoint(0, 0), size));
}

// Returns rectangles that do not overlap, around the opaque items whose nodes carry no fur. Items
// outside the view add nothing.
std::vector<QRect> DrawList::hardEdges(QSize size) const
{
    std::vector<QRect> boxes;
    for (const DrawItem& item : items) {
        if (item.blended || item.fur || (item.node && !item.node->fur.empty()))
            continue;
        QRect box = pixelBounds(item, size);
        if (box.isEmpty())
            continue;
        // Swallow every box it touches, until none is left to swallow.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = boxes.begin(); it != boxes.end(); ++it) {
                if (it->intersects(box)) {
                    box |= *it;
                    boxes.erase(it);
                    merged = true;
                    // Starts over after a merge, because erase() invalidates the iterator and the
                    // grown box may reach boxes already passed. With 0..10 and 20..30 stored, a
                    // new 8..22 grows to 0..22 and then to 0..30.
                    break;
                }
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

} // namespace scene
