/*
 * Builds the parts that dress the monster and hangs them in its scene tree. A caller points
 * `built` at a category's record, then makes parts through geo, metal, node, mount or lock; these
 * end in node or attach, which add the new node to its parent and let record note it if that
 * parent is a rig container. Placement rests on surf and skin, which use the body's place and
 * scale copied at construction. batch works on the roots noted so far, so it belongs after a
 * category's parts are made and given their actions.
 */
#include "mascot/DressingKit.h"

#include "mascot/Geo.h"

#include <QHash>

#include <cmath>
#include <map>
#include <tuple>

using scene::Geometry;
using scene::Material;
using scene::Node;

const QColor DressingKit::gold = QColor::fromRgbF(0.86f, 0.66f, 0.27f);
const QColor DressingKit::ink = QColor::fromRgbF(0.10f, 0.05f, 0.20f);
const QColor DressingKit::white = QColor::fromRgbF(1, 1, 1);
const QColor DressingKit::black = QColor::fromRgbF(0, 0, 0);
const QColor DressingKit::brown = QColor::fromRgbF(0.6f, 0.4f, 0.2f);

DressingKit::DressingKit(MonsterScene& m)
    : monster(m)
    , N(m.nodes())
{
    // These are copies: a kit made before the body is moved or rescaled goes on placing parts by
    // the old shape. The fixed numbers serve a rig that has no body node.
    C = N.bodyNode ? N.bodyNode->position : glm::vec3(0, 0.04f, 0);
    R = N.bodyNode ? N.bodyNode->scale : glm::vec3(0.98f, 1.1f, 0.9f);
    darkBody = m.bodyBaseColor();
    bellyMix = m.bellyBaseColor();
    shortFur = m.thinFur();
}

glm::vec3 DressingKit::normalized(glm::vec3 v)
{
    const float l = glm::length(v);
    // A zero, NaN or infinite length falls back to the up axis, so rotation, surf and skin go on
    // with a unit vector instead of spreading NaN into positions.
    return l > 0 && std::isfinite(l) ? v / l : glm::vec3(0, 1, 0);
}

glm::quat DressingKit::rotation(glm::vec3 from, glm::vec3 to)
{
    // The two-vector constructor of glm expects unit vectors, so both are normalized here and
    // callers may pass any length.
    return glm::quat(normalized(from), normalized(to));
}

void DressingKit::record(const NodePtr& n, const NodePtr& parent)
{
    // A top node of a step hangs on one of the rig's containers.
    if (!built)
        return;
    // Only direct children of these containers count as roots. Deeper parts hang below a root
    // already noted, and listing them too would make batch visit them twice.
    const auto isContainer = [&](const NodePtr& p) {
        if (p == N.extras || p == N.smileNode)
            return true;
        for (const auto& e : N.armExtras)
            if (p == e)
                return true;
        for (const auto& e : N.footExtras)
            if (p == e)
                return true;
        return false;
    };
    if (isContainer(parent))
        built->roots.push_back(n);
}

DressingKit::NodePtr DressingKit::node(const NodePtr& parent, glm::vec3 at, int order)
{
    auto n = Node::make();
    n->position = at;
    n->renderingOrder = order;
    parent->addChild(n);
    record(n, parent);
    return n;
}

scene::GeometryPtr DressingKit::sphere(double radius)
{
    return Geometry::sphere(float(radius), 64);
}

QColor DressingKit::rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

DressingKit::NodePtr DressingKit::attach(scene::GeometryPtr g, const MaterialPtr& material, const NodePtr& parent,
                                         glm::vec3 at)
{
    g->setMaterials({material});
    auto n = Node::make(std::move(g));
    n->position = at;
    n->renderingOrder = 70;
    parent->addChild(n);
    record(n, parent);
    return n;
}

DressingKit::NodePtr DressingKit::geo(scene::GeometryPtr g, const QColor& colour, const NodePtr& parent, glm::vec3 at,
                                      double spec, double shine, bool doubleSided, std::optional<double> fur,
                                      const MaterialList* furMaterials)
{
    auto m = Material::make();
    m->setDiffuse(colour);
    m->lightingModel = scene::LightingModel::Blinn;
    m->specular = QColor::fromRgbF(1, 1, 1, float(spec));
    m->shininess = float(shine);
    m->doubleSided = doubleSided;
    auto n = attach(std::move(g), m, parent, at);
    // With fur the `colour` argument has no effect, since darkBody replaces it, and the drawing
    // order set by attach drops from 70 to 0. The material is also noted in `built`, because the
    // monster holds on to it apart from the node, and a rebuild of the category must be able to
    // find it.
    if (fur) {
        n->renderingOrder = 0;
        m->setDiffuse(darkBody);
        monster.adoptBodyMaterial(m);
        if (built)
            built->materials.push_back(m);
        MonsterScene::addFur(n, furMaterials ? *furMaterials : shortFur, *fur, 40);
    }
    return n;
}

DressingKit::NodePtr DressingKit::metal(scene::GeometryPtr g, const QColor& colour, const NodePtr& parent, glm::vec3 at)
{
    auto m = Material::make();
    m->setDiffuse(colour);
    m->lightingModel = scene::LightingModel::Blinn;
    m->specular = MonsterScene::blend(colour, 0.6, white);
    m->shininess = 0.9f;
    return attach(std::move(g), m, parent, at);
}

DressingKit::MaterialPtr DressingKit::plastic(const QColor& colour)
{
    auto m = Material::make();
    m->setDiffuse(colour);
    m->lightingModel = scene::LightingModel::Blinn;
    m->specular = QColor::fromRgbF(1, 1, 1, 0.8f);
    m->shininess = 0.85f;
    return m;
}

// The direction is taken on the unit sphere and then stretched by R, so the point does not in
// general lie along `direction` as seen from C. Lift is a fraction of the radius: with R.z 0.9,
// direction (0, 0, 1) and lift 0.1 the point is 0.99 in front of C.
std::pair<glm::vec3, glm::vec3> DressingKit::surf(glm::vec3 direction, float lift) const
{
    const glm::vec3 m = normalized(direction);
    const glm::vec3 p = C + R * m * (1 + lift);
    // On a stretched sphere the normal is m divided by R, not m itself; using m would tilt parts
    // wherever the three scales differ.
    return {p, normalized(m / R)};
}

// Shoots a ray from C along the direction at a second ellipsoid, the belly. Dividing by its axes
// turns that into a unit sphere, which leaves the quadratic a*t*t + b*t + (o.o - 1) = 0. With C
// (0, 0.04, 0), R (0.98, 1.1, 0.9), lift 0 and direction (0, -0.6, 0.8), t is about 1.36 against
// 0.98 for the body, so the belly point is returned.
glm::vec3 DressingKit::skin(glm::vec3 direction, float lift) const
{
    const glm::vec3 m = normalized(direction);
    const glm::vec3 q = C + R * m * (1 + lift);
    const glm::vec3 centre(0.03f, -0.52f, 0.5f), axes(0.777f, 0.588f, 0.651f);
    const glm::vec3 u = m / axes, o = (C - centre) / axes;
    const float b = 2 * glm::dot(o, u);
    const float a = glm::dot(u, u);
    const float disc = b * b - 4 * a * (glm::dot(o, o) - 1);
    // Without two real roots the ray misses the belly and the body point stands. Otherwise the
    // larger root is the exit point, the outer side of the bulge.
    if (disc > 0) {
        const float t = (std::sqrt(disc) - b) / (2 * a) * (1 + 0.6f * lift);
        if (t > glm::length(q - C))
            return C + m * t;
    }
    return q;
}

DressingKit::NodePtr DressingKit::mount(const NodePtr& parent, glm::vec3 direction, float lift, float scale)
{
    const auto [p, n] = surf(direction, lift);
    auto mnt = node(parent, p);
    mnt->setOrientation(rotation({0, 1, 0}, n));
    mnt->scale = glm::vec3(scale);
    return mnt;
}

// Runs a tapering tube over the head in 12 points. The angle is measured from the top of the body
// (0) towards the front (half of kPi), while the sideways offset grows from 0.35 to 1.25 times
// `x`. A radius of 0.1 gives 0.115 at the root and 0.043 at the tip.
void DressingKit::lock(const NodePtr& parent, float x, float from, float to, float radius, float curl)
{
    std::vector<glm::vec3> points;
    std::vector<float> radii;
    glm::vec3 mean(0);
    for (int j = 0; j < 12; ++j) {
        const float h = float(j) / 11;
        const float angle = from + (to - from) * h;
        const glm::vec3 d((0.9f * h + 0.35f) * x, std::cos(angle), std::sin(angle));
        glm::vec3 p = C + R * normalized(d) * (1.1f + 0.05f * std::sin(kPi * h));
        // Only the last four points pass 0.7, so the curl bends just the tip, by 0.15 * curl at
        // its end.
        if (h > 0.7f)
            p.z += (h - 0.7f) * curl * 0.5f;
        points.push_back(p);
        radii.push_back((1 - 0.72f * h) * radius + 0.015f);
        mean += p;
    }
    // The points are made relative to their mean and the node is put there, so the lock stays in
    // place but turns and scales about its own middle.
    mean /= 12.0f;
    for (auto& p : points)
        p -= mean;
    auto at = node(parent, mean);
    const MaterialList& fur = monster.violetFur();
    geo(Geo::tube(points, radii, 18), darkBody, at, glm::vec3(0), 0.45, 0.55, false, 0.22, &fur);
}

namespace {

// Everything that decides how a plain material looks.
using Finish = std::tuple<quint64, quint64, quint64, float, float, float, int, bool, int>;

// Gives the grouping key for batch, or nothing when the part can't share a plain opaque mesh:
// images, blending, fur, several materials or no depth writing all rule it out.
std::optional<Finish> finishOf(const scene::Node& n)
{
    if (!n.geometry || n.hidden || !n.fur.empty() || n.geometry->materials().size() != 1)
        return std::nullopt;
    const auto& m = *n.geometry->firstMaterial();
    if (m.diffuseIsImage() || !m.multiplyImage.isNull() || m.needsBlending() || !m.writesToDepthBuffer)
        return std::nullopt;
    // Colours go in as 64-bit integers because the key is ordered in a std::map and QColor has no
    // ordering. The drawing order is part of the key since a merged node can have only one.
    return Finish{quint64(m.diffuseColor().rgba64()), quint64(m.specular.rgba64()), quint64(m.emission.rgba64()), m.shininess, m.emissionIntensity,
                  m.transparency, int(m.lightingModel), m.doubleSided, n.renderingOrder};
}

} // namespace

void DressingKit::batch(Built& b, int minimum)
{
    struct Group {
        scene::NodePtr container;
        std::vector<scene::Node*> members;
    };
    // The container is in the key because merged vertices are stored in its space; like parts on
    // two arms must stay two meshes.
    std::map<std::pair<scene::Node*, Finish>, Group> groups;
    for (const auto& root : b.roots) {
        scene::Node* container = root->parent();
        if (!container)
            continue;
        std::vector<scene::Node*> stack{root.get()};
        while (!stack.empty()) {
            scene::Node* n = stack.back();
            stack.pop_back();
            // A moving part keeps its own node, and so does all below it.
            if (n->hasActions() || n->hidden)
                continue;
            if (const auto finish = finishOf(*n)) {
                Group& g = groups[{container, *finish}];
                g.container = container->shared_from_this();
                g.members.push_back(n);
            }
            for (const auto& c : n->children())
                stack.push_back(c.get());
        }
    }
    // Merging waits until the walk is over: it hides parts and appends to `b.roots`, which would
    // disturb the loops above.
    for (auto& [key, g] : groups) {
        if (int(g.members.size()) < minimum)
            continue;
        scene::Mesh merged;
        for (scene::Node* n : g.members) {
            // Multiplies the transforms from the part up to, but not including, the container,
            // whose own transform still applies to the merged node.
            glm::mat4 M(1.0f);
            for (scene::Node* p = n; p && p != g.container.get(); p = p->parent())
                M = p->localTransform() * M;
            // The inverse transpose keeps normals at right angles to the surface when a part is
            // scaled unevenly.
            const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(M)));
            // Small parts: a coarser mesh of the same shape, as the renderer would pick.
            const scene::MeshPtr mesh = n->geometry->meshAtDivisor(8);
            // Indices count from zero in each part, so they are shifted by the vertices already
            // merged: after a part of 100 vertices, index 5 becomes 105.
            const auto base = std::uint32_t(merged.positions.size());
            for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
                merged.positions.push_back(glm::vec3(M * glm::vec4(mesh->positions[i], 1)));
                merged.normals.push_back(glm::normalize(normals * mesh->normals[i]));
                // Missing texture coordinates are filled with zero to keep the arrays equally
                // long.
                merged.uvs.push_back(i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0));
            }
            for (std::uint32_t index : mesh->indices)
                merged.indices.push_back(base + index);
            n->hidden = true;
        }
        const auto& first = *g.members.front()->geometry->firstMaterial();
        // A material of its own, so later changes to a part's material don't reach the merged
        // mesh. Whatever finishOf compares has to be copied here or on the node.
        auto m = Material::make();
        m->setDiffuse(first.diffuseColor());
        m->specular = first.specular;
        m->shininess = first.shininess;
        m->emission = first.emission;
        m->emissionIntensity = first.emissionIntensity;
        m->transparency = first.transparency;
        m->lightingModel = first.lightingModel;
        m->doubleSided = first.doubleSided;
        auto g2 = Geometry::custom(std::move(merged));
        g2->setMaterials({m});
        auto n = Node::make(std::move(g2));
        n->name = QLatin1String(kBatch);
        n->renderingOrder = g.members.front()->renderingOrder;
        g.container->addChild(n);
        // Noted as a root so that the merged node belongs to the category like the parts it
        // replaces.
        b.roots.push_back(n);
    }
}
