#pragma once

#include "mascot/MonsterMotion.h"
#include "mascot/MonsterState.h"
#include "scene/Scene.h"

#include <QColor>

#include <memory>
#include <vector>

class LookDressing;
struct Look;

// The furry monster as a scene graph, built once in code (primitives, fur
// textures drawn here, no asset files), together with its animation state.
// No widgets: the view hosts it, tests and snapshots use it directly.
class MonsterScene {
public:
    using NodePtr = scene::NodePtr;
    using MaterialList = std::vector<scene::MaterialPtr>;

    // The rig and the named parts the dressing and the pose work on.
    struct Nodes {
        NodePtr rig;    // squash, hop, sway and lean
        NodePtr parts;  // head turn and nod; every body part hangs here
        NodePtr extras; // the look's parts
        NodePtr bodyNode, hipsNode, bellyNode;
        NodePtr shadowNode;
        NodePtr mouthNode, tongueNode, smileNode;
        std::vector<NodePtr> eyes, pupils, brows;
        std::vector<double> browY;
        std::vector<NodePtr> arms;
        std::vector<double> armBase;
        std::vector<NodePtr> armLimbs, armHands, armExtras, feet, footExtras, tuftNodes;
        std::vector<double> tuftBase;
    };

    static const QColor violet;
    static const QColor lavender;
    static const QColor dark;
    static const QColor pink;

    MonsterScene();
    ~MonsterScene();

    scene::Scene& scene() { return m_scene; }
    const scene::Scene& scene() const { return m_scene; }
    const Nodes& nodes() const { return m_nodes; }
    MonsterState& state() { return m_state; }
    const MonsterState& state() const { return m_state; }

    // Files in the belly; widens and deepens the body by 1 % each, up to 15 %.
    int count = 0;

    // Recolours fur and base surfaces in place (new fur noise every time)
    // and starts the happy hop. An invalid colour keeps the current one.
    void applySkin(const QColor& body, const QColor& belly);
    // Dresses the monster in `look`, rebuilding only what changed since the
    // last look (`full`: everything).
    void applyLook(const Look& look, bool full = false);
    const LookDressing& dressing() const { return *m_dressing; }
    // Writes the animation state into the nodes.
    void applyPose();
    // One animation step at `now` (seconds) with a pointer sample, then the pose.
    MonsterMotion::TickResult tick(double now, const MonsterMotion::Pointer& pointer,
                                   const MonsterMotion::Random& random = {});

    QColor bodyColor() const { return m_bodyColor; }
    QColor bellyColor() const { return m_bellyColor; }
    QColor bodyBaseColor() const;
    QColor bellyBaseColor() const;
    const MaterialList& violetFur() const { return m_violetFur; }
    const MaterialList& lavenderFur() const { return m_lavenderFur; }
    const MaterialList& bodyBase() const { return m_bodyBase; }
    const MaterialList& bellyBase() const { return m_bellyBase; }
    const MaterialList& extraMats() const { return m_extraMats; }
    // The odd members of the body fur set: limbs, hands, toes and tufts wear it.
    MaterialList thinFur() const;

    // A body-coloured material of a look part: it follows skin changes until dropped.
    void adoptBodyMaterial(const scene::MaterialPtr& material);
    void dropBodyMaterials(const MaterialList& materials);

    // Helpers the dressing uses too.
    static scene::MaterialPtr material(const QColor& colour, bool flat);
    static MaterialList furMaterials(const QColor& colour, int count);
    // Fur shells on the node's geometry, one per material (see scene::Fur);
    // nothing without a geometry.
    static void addFur(const NodePtr& node, const MaterialList& materials, double length, int order);
    // `c` blended `fraction` of the way toward `other`.
    static QColor blend(const QColor& c, double fraction, const QColor& other);

private:
    void buildScene();

    scene::Scene m_scene;
    Nodes m_nodes;
    MonsterState m_state;
    QColor m_bodyColor = violet;
    QColor m_bellyColor = lavender;
    MaterialList m_violetFur, m_lavenderFur, m_bodyBase, m_bellyBase, m_extraMats;
    std::unique_ptr<LookDressing> m_dressing;
};
