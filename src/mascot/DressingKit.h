#pragma once

#include "mascot/MonsterScene.h"

#include <QColor>
#include <QPointF>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// What every step of the look dressing shares: the body's place and size,
// the derived colours, the part helpers and the bookkeeping of what one
// category added (its top nodes and the body-coloured materials it put in
// the monster's base list), so that a category can be rebuilt alone.
class DressingKit {
public:
    using NodePtr = scene::NodePtr;
    using MaterialPtr = scene::MaterialPtr;
    using MaterialList = MonsterScene::MaterialList;

    // What one category added.
    struct Built {
        std::vector<NodePtr> roots;
        MaterialList materials;
    };

    explicit DressingKit(MonsterScene& monster);

    MonsterScene& monster;
    const MonsterScene::Nodes& N;
    glm::vec3 C, R;          // the body sphere's place and scale
    QColor darkBody, bellyMix;
    MaterialList shortFur;
    static const QColor gold, ink, white, black, brown;
    static constexpr float kPi = 3.1415925f; // as the shapes were drawn

    // Where new parts are recorded.
    Built* built = nullptr;

    // A plain node under `parent`, recorded when it is a top node of the step.
    NodePtr node(const NodePtr& parent, glm::vec3 at = glm::vec3(0), int order = 70);
    // The part helper: a Blinn material of `colour` (specular white at
    // `spec`), at `at` under `parent`. With fur the part wears the body base
    // colour and follows skin changes.
    NodePtr geo(scene::GeometryPtr g, const QColor& colour, const NodePtr& parent, glm::vec3 at, double spec,
                double shine, bool doubleSided = false, std::optional<double> fur = std::nullopt,
                const MaterialList* furMaterials = nullptr);
    // Gold and metal parts: shiny, with a specular tinted by their colour.
    NodePtr metal(scene::GeometryPtr g, const QColor& colour, const NodePtr& parent, glm::vec3 at);
    // The plastic finish of glasses frames.
    static MaterialPtr plastic(const QColor& colour);
    static scene::GeometryPtr sphere(double radius);

    // A point and its normal on the body ellipsoid, `lift` outside it.
    std::pair<glm::vec3, glm::vec3> surf(glm::vec3 direction, float lift) const;
    // A point on whichever is further out along the direction: the body or
    // the belly's bulge.
    glm::vec3 skin(glm::vec3 direction, float lift) const;
    // A node on the body surface whose y axis follows the surface normal.
    NodePtr mount(const NodePtr& parent, glm::vec3 direction, float lift, float scale = 1.0f);
    // One furred hair lock.
    void lock(const NodePtr& parent, float x, float from, float to, float radius, float curl);

    // Many small still parts of one finish cost a draw each: parts of `built`
    // that share a finish (at least `minimum` of them, no fur, opaque, not
    // moving) are drawn as one merged mesh under their container; the parts
    // themselves stay, hidden, named as built.
    static constexpr const char* kBatch = "batch";
    void batch(Built& built, int minimum = 4);

    // The point just below the top of the body that hats and costumes sit on.
    glm::vec3 top() const { return {C.x, C.y + 0.97f * R.y, C.z}; }
    static QColor rgb(double red, double green, double blue);
    // A lathe profile: (radius, height) points.
    static std::vector<QPointF> profile(std::initializer_list<QPointF> points) { return points; }
    static constexpr double kPiD = 3.14159265358979323846;

    // The shortest rotation taking `from` onto `to` (both unit vectors).
    static glm::quat rotation(glm::vec3 from, glm::vec3 to);
    static glm::vec3 normalized(glm::vec3 v);

private:
    void record(const NodePtr& node, const NodePtr& parent);
    NodePtr attach(scene::GeometryPtr g, const MaterialPtr& material, const NodePtr& parent, glm::vec3 at);
};
