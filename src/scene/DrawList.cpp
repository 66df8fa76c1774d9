#include "scene/DrawList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

float srgbToLinear(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

namespace {

void collect(const Node& node, const glm::mat4& parentWorld, float parentOpacity, DrawList& out)
{
    if (node.hidden)
        return;
    const float opacity = parentOpacity * std::clamp(node.opacity, 0.0f, 1.0f);
    if (!(opacity > 0.0f))
        return;
    const glm::mat4 world = parentWorld * node.localTransform();
    if (node.light) {
        const QColor c = node.light->color.isValid() ? node.light->color : QColor(Qt::white);
        const float k = std::max(node.light->intensity, 0.0f) / 1000.0f;
        const glm::vec3 colour(srgbToLinear(c.redF()) * k, srgbToLinear(c.greenF()) * k, srgbToLinear(c.blueF()) * k);
        const glm::vec3 dir = glm::vec3(world * glm::vec4(0, 0, -1, 0));
        const float len = glm::length(dir);
        out.lights.push_back({node.light->type, colour, len > 1e-9f ? dir / len : glm::vec3(0, 0, -1)});
    }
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
    }
    for (const auto& c : node.children())
        collect(*c, world, opacity, out);
}

} // namespace

DrawList DrawList::build(const Scene& scene, float aspect)
{
    DrawList out;
    collect(*scene.root(), glm::mat4(1.0f), 1.0f, out);
    std::stable_sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderingOrder != b.renderingOrder)
            return a.renderingOrder < b.renderingOrder;
        return !a.blended && b.blended;
    });

    aspect = (std::isfinite(aspect) && aspect > 0) ? aspect : 1.0f;
    if (Node* camNode = scene.cameraNode()) {
        const glm::mat4 camWorld = camNode->worldTransform();
        out.view = glm::inverse(camWorld);
        const glm::vec3 d = glm::vec3(camWorld * glm::vec4(0, 0, -1, 0));
        out.viewDirection = glm::length(d) > 1e-9f ? glm::normalize(d) : glm::vec3(0, 0, -1);
        const Camera& cam = *camNode->camera;
        const float zNear = std::max(cam.zNear, 1e-4f);
        const float zFar = std::max(cam.zFar, zNear + 1e-3f);
        if (cam.orthographic) {
            // The scale spans the shorter side, as the view is resized.
            const float s = std::max(cam.orthographicScale, 1e-4f);
            const float w = aspect >= 1 ? s * aspect : s, h = aspect >= 1 ? s : s / aspect;
            out.projection = glm::ortho(-w, w, -h, h, zNear, zFar);
        } else {
            out.projection = glm::perspective(glm::radians(std::clamp(cam.fieldOfViewDegrees, 1.0f, 170.0f)), aspect, zNear, zFar);
        }
    } else {
        out.view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
        out.projection = glm::ortho(-aspect, aspect, -1.0f, 1.0f, 1.0f, 100.0f);
    }
    return out;
}

} // namespace scene
