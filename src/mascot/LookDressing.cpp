/*
 * Dresses the monster's rig in a look and, on later passes, redoes only what changed. A pass first
 * poses the existing rig nodes, then goes through the categories in enum order and compares a text
 * key of each one's inputs with the key kept from its last build. Where the keys differ, the old
 * parts are detached and a builder adds new ones through a DressingKit shared by the whole pass.
 * Each build is recorded in m_built, which is what the next clear works from. The builders choose
 * by string id; head, hair and glasses add nothing for an id they do not list, while the mouth
 * falls back to a plain smile.
 */
#include "mascot/LookDressing.h"

#include "mascot/Geo.h"
#include "mascot/MonsterScene.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using scene::Geometry;

namespace {

constexpr float kPi = DressingKit::kPi;

// Exact, case-sensitive comparison against plain Latin-1 ids; an empty list gives false.
bool oneOf(const QString& id, std::initializer_list<const char*> ids)
{
    for (const char* i : ids)
        if (id == QLatin1String(i))
            return true;
    return false;
}

// Uses the 16-bit channels, so two shades that would round to the same 8-bit value still give
// different keys. Alpha is left out: a change of alpha alone does not change the key.
QString colourKey(const QColor& c)
{
    const QRgba64 v = c.rgba64();
    return QStringLiteral("%1.%2.%3").arg(v.red()).arg(v.green()).arg(v.blue());
}

// Seventeen significant digits are enough to tell any two doubles apart, so even the smallest
// slider step changes the key. A plain 50 still prints as "50".
QString number(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

LookDressing::LookDressing(MonsterScene& monster)
    : m_monster(monster)
{
}

// The key has to name every look field and skin colour the category's builder reads; a builder
// that starts reading another one needs it added here, or its parts stay stale. What the key does
// not carry, such as the position of the eyes the glasses sit on, takes a full pass to show.
QString LookDressing::inputs(Category category, const Look& look) const
{
    // Parts that bake the body or belly colour in depend on the skin too.
    const QString colours = colourKey(m_monster.bodyColor()) + QLatin1Char('/') + colourKey(m_monster.bellyColor());
    switch (category) {
    case Head: return QStringList{look.head, number(look.headSize), colours}.join(QLatin1Char('|'));
    case Hair: return QStringList{look.hair, number(look.hairSize), colours}.join(QLatin1Char('|'));
    case Mouth: return QStringList{look.mouth, colours}.join(QLatin1Char('|'));
    case Glasses: return look.glasses;
    case Arms: return QStringList{look.arms, number(look.armSize), colours}.join(QLatin1Char('|'));
    case Legs: return QStringList{look.feet, number(look.legSize), colours}.join(QLatin1Char('|'));
    // The tattoo also lists the arm style and size, so changing either rebuilds it together with
    // the arms.
    case Tattoo:
        return QStringList{look.tattoo, look.tattooSpot, look.arms, number(look.armSize)}.join(QLatin1Char('|'));
    case Costume: return look.costume;
    case Hat: return QStringList{look.hat, colours}.join(QLatin1Char('|'));
    case Necklace: return look.necklace;
    // With the count listed and no default label, a compiler that checks enum switches can report
    // a category added later.
    case CategoryCount: break;
    }
    return QString();
}

// Detaches the category's top nodes, which takes their children along, and then empties the
// record. The materials are handed back to the monster before the reset, because the reset drops
// the list that names them. Harmless on a category that has not been built yet, as its record is
// empty.
void LookDressing::clear(Category category)
{
    DressingKit::Built& b = m_built[category];
    for (const auto& n : b.roots)
        n->removeFromParent();
    m_monster.dropBodyMaterials(b.materials);
    b = {};
}

// The kit must point at this category's record before the builder runs, and batching comes last
// because it works on the finished set of parts. The pointer is cleared again since the same kit
// goes on to serve the next category.
void LookDressing::build(Category category, DressingKit& kit, const Look& look)
{
    kit.built = &m_built[category];
    switch (category) {
    case Head: head(kit, look); break;
    case Hair: hair(kit, look); break;
    case Mouth: mouth(kit, look); break;
    case Glasses: glasses(kit, look); break;
    case Arms: arms(kit, look); break;
    case Legs: legs(kit, look); break;
    case Tattoo: tattoo(kit, look); break;
    case Costume: costume(kit, look); break;
    case Hat: hat(kit, look); break;
    case Necklace: necklace(kit, look); break;
    case CategoryCount: break;
    }
    kit.batch(m_built[category]);
    kit.built = nullptr;
}

// A new hairSize changes only the Hair key, so rebuilt() then gives 1; a new armSize changes both
// Arms and Tattoo and gives 2. An identical look gives 0 unless `full` is set or the skin colours
// changed, though the rig is posed again all the same.
void LookDressing::apply(const Look& lookIn, bool full)
{
    // The outfit is not drawn.
    Look look = lookIn;
    look.outfit = QStringLiteral("yok");
    poseRig(look);
    DressingKit kit(m_monster);
    m_rebuilt = 0;
    for (int c = 0; c < CategoryCount; ++c) {
        const auto category = Category(c);
        const QString key = inputs(category, look);
        // Before the first build the stored key is an empty optional, which differs from any
        // string, even an empty one, so the first pass builds every category.
        if (!full && m_inputs[c] == key)
            continue;
        clear(category);
        build(category, kit, look);
        m_inputs[c] = key;
        ++m_rebuilt;
    }
    // Keeps the look as it was passed in, outfit included, and not the adjusted copy the keys were
    // made from.
    m_worn = lookIn;
}

// Sets absolute scales and positions instead of multiplying the current ones, so running it on
// every pass does not add up. The body, hips and belly may be missing, but the `parts` node must
// exist.
void LookDressing::poseRig(const Look& look)
{
    const MonsterScene::Nodes& N = m_monster.nodes();
    // The body keeps the proportions it was built with, whatever the stored shape.
    if (N.bodyNode)
        N.bodyNode->scale = {0.98f, 1.1f, 0.9f};
    if (N.hipsNode)
        N.hipsNode->scale = {1.1f, 0.8f, 0.96f};
    if (N.bellyNode)
        N.bellyNode->scale = {0.74f, 0.56f, 0.62f};

    // Eye colour has no category of its own: the pupils are recoloured in place here, so it never
    // causes a rebuild.
    for (const auto& pupil : N.pupils)
        if (pupil->geometry)
            if (auto m = pupil->geometry->firstMaterial())
                m->setDiffuse(eyeColour(look.eyes));

    // Costumes and hats that cover the head hide the tufts.
    const float hairF = float(Look::factor(look.hairSize, 0.5, 1.6));
    const bool covered = oneOf(look.costume, {"cadi", "balkabagi", "mumya"}) || oneOf(look.hat, {"fotr", "kep", "bere"});
    for (const auto& tuft : N.tuftNodes) {
        // The tufts show only for "daginik"; the other hair ids bring their own parts or leave the
        // head bare. Hair size stretches the tufts in height alone.
        tuft->hidden = look.hair != QLatin1String("daginik") || covered;
        tuft->scale = {1, hairF, 1};
    }

    // Limb centre and hand both move from a fixed point at y 0.04, so the shoulder end stays put
    // while the arm grows. armSize 0 gives 0.55, with the centre at -0.0975 and the hand at
    // -0.235; armSize 100 gives 1.6, with -0.36 and -0.76.
    const float armF = float(Look::factor(look.armSize, 0.55, 1.6));
    const float thick = look.arms == QLatin1String("ince") ? 0.55f : look.arms == QLatin1String("kasli") ? 1.55f : 1.0f;
    const float hand = look.arms == QLatin1String("ince") ? 0.8f : look.arms == QLatin1String("kasli") ? 1.35f : 1.0f;
    for (std::size_t i = 0; i < N.armLimbs.size(); ++i) {
        N.armLimbs[i]->scale = {thick, armF, thick};
        N.armLimbs[i]->position = {0, -0.25f * armF + 0.04f, 0};
    }
    // Hands are scaled by arm style and not by arm length, so a long arm keeps its hand size.
    // Their x is kept as the rig set it.
    for (const auto& h : N.armHands) {
        h->position = {h->position.x, -0.5f * armF + 0.04f, 0.02f};
        h->scale = glm::vec3(hand);
    }

    const float legF = float(Look::factor(look.legSize, 0.6, 1.5));
    // Only "bacakli" lifts the body. At legSize 50 the lift is 0.42 and the shrink 0.86, which
    // puts the parts at y 1.52 * 0.86 + 0.1 = 1.4072; without legs it is 1.2. The first term
    // cancels the feet's own offset of -(1.1 + lift) once that is scaled, leaving 0.1 in both
    // cases, so the two formulas must change together.
    const float lift = look.feet == QLatin1String("bacakli") ? 0.42f * legF : 0.0f;
    const float shrink = lift > 0 ? 0.86f : 1.0f;
    N.parts->scale = glm::vec3(shrink);
    N.parts->position = {0, (1.1f + lift) * shrink + 1.2f - 1.1f, 0};
    for (std::size_t i = 0; i < N.feet.size(); ++i) {
        // Index 0 is the foot on the negative x side. The 0.03 shifts the pair, giving x -0.39 and
        // 0.45.
        const float side = i == 0 ? -1.0f : 1.0f;
        N.feet[i]->scale = glm::vec3(legF);
        N.feet[i]->position = {side * 0.42f + 0.03f, -1.1f - lift, 0.3f};
    }
}

// "siyah" has no branch of its own: it gets the dark fallback, as does any unknown id.
QColor LookDressing::eyeColour(const QString& eyes)
{
    if (eyes == QLatin1String("mavi"))
        return QColor::fromRgbF(0.15f, 0.4f, 0.9f);
    if (eyes == QLatin1String("yesil"))
        return QColor::fromRgbF(0.15f, 0.6f, 0.35f);
    if (eyes == QLatin1String("kahve"))
        return QColor::fromRgbF(0.42f, 0.26f, 0.13f);
    if (eyes == QLatin1String("kirmizi"))
        return QColor::fromRgbF(0.8f, 0.12f, 0.2f);
    if (eyes == QLatin1String("altin"))
        return QColor::fromRgbF(0.85f, 0.62f, 0.12f);
    return MonsterScene::dark;
}

// ---- head extras -----------------------------------------------------------

void LookDressing::head(DressingKit& kit, const Look& look)
{
    // headSize 0, 50 and 100 give 0.6, 1 and 1.5. The factor goes to the mount alone, so the
    // shapes below can keep fixed measures.
    const float f = float(Look::factor(look.headSize, 0.6, 1.5));
    const auto& X = kit.N.extras;
    const QString& id = look.head;
    if (id == QLatin1String("ayi")) {
        for (float s : {-1.0f, 1.0f}) {
            auto m = kit.mount(X, {0.64f * s, 0.76f, 0.1f}, 0, f);
            kit.geo(kit.sphere(0.22), kit.darkBody, m, {0, 0.13f, 0}, 0.45, 0.55, false, 0.22)->scale = {1, 0.92f, 0.56f};
            kit.geo(kit.sphere(0.13), kit.bellyMix, m, {0, 0.13f, 0.095f}, 0.2, 0.55)->scale = {1, 0.9f, 0.3f};
        }
    } else if (id == QLatin1String("kedi")) {
        QPainterPath outline;
        outline.moveTo(-0.21, -0.16);
        outline.cubicTo(-0.19, 0.05, -0.08, 0.27, -0.02, 0.30);
        outline.cubicTo(0.06, 0.31, 0.19, 0.05, 0.21, -0.16);
        outline.closeSubpath();
        const QColor inner = MonsterScene::blend(MonsterScene::pink, 0.15, DressingKit::white);
        for (float s : {-1.0f, 1.0f}) {
            auto m = kit.mount(X, {0.52f * s, 0.84f, 0.08f}, 0, f);
            // The tilt has its own node below the mount, so the outer and inner ear lean outward
            // together; the sign of s mirrors the lean.
            auto tilt = kit.node(m);
            tilt->setEulerAngles({0, 0, -0.22f * s});
            kit.geo(Geo::slab(outline, 0.11, 0.045), kit.darkBody, tilt, {0, 0.14f, 0}, 0.45, 0.55, false, 0.14);
            kit.geo(Geo::slab(Geo::scaled(outline, 0.58, 0, -0.02), 0.02, 0.008), inner, tilt, {0, 0.14f, 0.075f}, 0.3,
                    0.55);
        }
    } else if (id == QLatin1String("boynuz")) {
        const QColor horn = QColor::fromRgbF(0.96f, 0.9f, 0.78f);
        const QColor ridge = MonsterScene::blend(horn, 0.18, DressingKit::brown);
        for (float s : {-1.0f, 1.0f}) {
            auto m = kit.mount(X, {0.46f * s, 0.88f, 0.12f}, -0.01f, f);
            // Sideways travel grows with t to the power 1.5, so the horn leaves the head almost
            // upright and bends outward towards its tip at 0.2 across and 0.42 up. The tube takes
            // one radius per point, hence 14 of each, tapering from 0.107 to 0.012.
            const auto line = Geo::curve(14, [s](float t) {
                return glm::vec3(0.2f * s * std::pow(t, 1.5f), 0.42f * t, -0.03f * t);
            });
            std::vector<float> radii;
            for (int i = 0; i < 14; ++i)
                radii.push_back((1 - float(i) / 13) * 0.095f + 0.012f);
            kit.geo(Geo::tube(line, radii, 28), horn, m, glm::vec3(0), 0.7, 0.75);
            // The rings sit at t 0.12, 0.24 and 0.36 and repeat the horn's curve and radius
            // formulas to fit around it; at 0.12 the radius is about 0.096. A change to the horn's
            // shape has to be made here too.
            for (int k = 1; k <= 3; ++k) {
                const float t = 0.12f * float(k);
                auto r = kit.geo(Geometry::torus((1 - t) * 0.095f + 0.012f, 0.008f), ridge, m,
                                 {0.2f * s * std::pow(t, 1.5f), 0.42f * t, -0.03f * t}, 0.5, 0.55);
                r->setEulerAngles({0, 0, -0.25f * s * t});
            }
        }
    } else if (id == QLatin1String("anten")) {
        auto m = kit.mount(X, {0.14f, 1, 0.06f}, 0, f);
        kit.geo(kit.sphere(0.07), DressingKit::ink, m, glm::vec3(0), 0.6, 0.55)->scale = {1, 0.45f, 1};
        const auto line = Geo::curve(16, [](float t) { return glm::vec3(0.06f * std::sin(3.4f * t), 0.5f * t, 0.02f * t); });
        kit.geo(Geo::tube(line, std::vector<float>(16, 0.022f), 16), DressingKit::ink, m, glm::vec3(0), 0.6, 0.8);
        // line[15] is the last of the 16 curve points, so the ball stays on the end of the stalk
        // when the curve changes, as long as the index follows the point count.
        auto tip = kit.geo(kit.sphere(0.09), MonsterScene::pink, m, line[15] + glm::vec3(0, 0.06f, 0), 0.9, 0.85);
        QColor glow = MonsterScene::pink;
        glow.setAlphaF(0.35f);
        tip->geometry->firstMaterial()->emission = glow;
        auto glint = kit.geo(kit.sphere(0.025), DressingKit::white, tip, {-0.03f, 0.035f, 0.07f}, 0, 0.55);
        // Constant lighting leaves the glint unshaded, so it stays bright on the dark side as
        // well. It is a child of the ball and moves with it.
        glint->geometry->firstMaterial()->lightingModel = scene::LightingModel::Constant;
    }
}

// ---- hair ------------------------------------------------------------------

void LookDressing::hair(DressingKit& kit, const Look& look)
{
    // The built-in tufts are the messy hair; the rig's pose shows or hides them.
    const float hf = float(Look::factor(look.hairSize, 0.5, 1.6));
    const auto& X = kit.N.extras;
    // Each style below limits the size factor in its own way, so part of the slider's range may
    // have no effect on it.
    const QString& id = look.hair;
    const auto& violet = kit.monster.violetFur();
    if (id == QLatin1String("mohikan")) {
        const QColor fin = MonsterScene::blend(MonsterScene::pink, 0.08, DressingKit::white);
        // Six fins follow the middle line of the head. The angle runs from 0.62 to -0.88 radians,
        // from in front of the crown (z about 0.58) over the top to the back (z about -0.77).
        for (int k = 0; k <= 5; ++k) {
            const float u = float(k) / 5;
            const float a = 0.62f - 1.5f * u;
            auto m = kit.mount(X, {0, std::cos(a), std::sin(a)}, 0.02f);
            auto turn = kit.node(m);
            turn->setEulerAngles({0, kPi / 2, 0});
            // The fins swell in the middle of the row: with hf at 1 the first is 0.34 high, the
            // third about 0.5 and the last 0.34 again. Without the min the sine would go negative
            // for the last fin and make it shorter than the first.
            const double h = (std::sin(std::min(1.15 * u, 1.0) * 3.1415925) * 0.16 + 0.34) * hf;
            QPainterPath outline;
            outline.moveTo(-0.12, -0.05);
            outline.cubicTo(-0.11, 0.5 * h, -0.03, 0.92 * h, 0.07, h);
            outline.cubicTo(0.08, 0.6 * h, 0.13, 0.2 * h, 0.12, -0.05);
            outline.closeSubpath();
            kit.geo(Geo::slab(outline, 0.24, 0.08), fin, turn, glm::vec3(0), 0.55, 0.6);
        }
    } else if (id == QLatin1String("kakul")) {
        // The fringe stops growing at hairSize 62.5, where the factor reaches 1.15; the longest
        // locks then measure 0.92.
        const float f = std::min(hf, 1.15f);
        const float xs[] = {-0.42f, -0.26f, -0.09f, 0.08f, 0.25f, 0.41f};
        const float lengths[] = {0.64f, 0.74f, 0.8f, 0.8f, 0.74f, 0.64f};
        for (int i = 0; i < 6; ++i)
            kit.lock(X, xs[i], -0.1f, lengths[i] * f, 0.1f, 0.3f);
        // These three locks have a fixed length of 0.1 and ignore the hair size.
        for (float x : {-0.2f, 0.0f, 0.2f})
            kit.lock(X, x, -0.5f, 0.1f, 0.09f, 0);
    } else if (id == QLatin1String("bukle")) {
        auto m = kit.mount(X, {0.04f, 1, 0.12f}, 0);
        // Below hairSize 30 the curl keeps the factor 0.8 and shrinks no further.
        const float f = std::max(hf, 0.8f);
        std::vector<glm::vec3> line{{0, -0.04f, 0}};
        // A spiral of one and three quarter turns whose radius narrows from 0.17 to about 0.065.
        // The start angle of minus a quarter turn puts its first point straight above the root, at
        // y 0.09 for f = 1, so the stem runs into the curl without a sideways jump.
        for (int j = 0; j <= 29; ++j) {
            const float t = float(j) / 29;
            const float rho = (1 - 0.62f * t) * 0.17f;
            const float th = (1.75f * t + 1.75f * t) * 3.1415925f - 1.5707963f;
            line.emplace_back(-0.95f * rho * std::cos(th) * f, (rho * std::sin(th) + 0.26f) * f, 0.05f * t * f);
        }
        std::vector<float> radii;
        // The line has 31 points, the root plus 30 on the spiral, so this loop must also give 31
        // radii. They taper from 0.14 to 0.068 for f = 1.
        for (int i = 0; i <= 30; ++i)
            radii.push_back(((float(i) / 30) * -0.6f + 1) * 0.12f * f + 0.02f * f);
        kit.geo(Geo::tube(line, radii, 18), kit.darkBody, m, glm::vec3(0), 0.45, 0.55, false, 0.2, &violet);
    } else if (id == QLatin1String("afro")) {
        const float f = std::min(hf, 1.3f);
        struct Puff { float x, y, z, r; };
        const Puff puffs[] = {{0, 1, 0.05f, 0.34f},        {-0.42f, 0.88f, 0, 0.3f},     {0.42f, 0.88f, 0.02f, 0.3f},
                              {-0.2f, 0.92f, -0.35f, 0.31f}, {0.22f, 0.92f, -0.35f, 0.31f}, {-0.62f, 0.62f, -0.1f, 0.27f},
                              {0.62f, 0.62f, -0.1f, 0.27f},  {0, 0.8f, -0.55f, 0.3f},      {-0.25f, 0.97f, 0.3f, 0.26f},
                              {0.25f, 0.97f, 0.3f, 0.26f},   {-0.55f, 0.7f, 0.3f, 0.22f},  {0.55f, 0.7f, 0.3f, 0.22f},
                              {-0.45f, 0.55f, -0.5f, 0.26f}, {0.45f, 0.55f, -0.5f, 0.26f}};
        // Each puff's centre is pushed out along the surface normal by 0.35 of its unscaled
        // radius, 0.119 for the first one. A larger hair size therefore swells the puffs in place
        // instead of moving them off the head. The growth ends at hairSize 75, where the factor is
        // 1.3.
        for (const Puff& p : puffs) {
            const auto [at, n] = kit.surf({p.x, p.y, p.z}, 0.06f);
            kit.geo(kit.sphere(p.r * f), kit.darkBody, X, at + n * 0.35f * p.r, 0.45, 0.55, false, 0.24, &violet);
        }
    } else if (id == QLatin1String("yanatarak")) {
        const float f = std::min(hf, 1.2f);
        const float xs[] = {0.05f, 0.18f, 0.3f, 0.42f, 0.54f, 0.66f};
        // Only the part of the length that rises from lock to lock is scaled: the first stays at
        // 0.42 for any hair size, while the last is 0.67 for f = 1. The single lock after the loop
        // covers the other side of the parting and has a fixed length.
        for (int i = 0; i < 6; ++i)
            kit.lock(X, xs[i], 0.04f * float(i) - 0.45f, 0.05f * float(i) * f + 0.42f, 0.095f, 0.15f);
        kit.lock(X, -0.12f, -0.3f, 0.2f, 0.08f, 0);
    } else if (id == QLatin1String("orgu")) {
        const float f = std::min(hf, 1.3f);
        const QColor braid = MonsterScene::blend(kit.darkBody, 0.3, DressingKit::black);
        for (int i = 0; i < 10; ++i) {
            const float a = (float(i) / 10 + float(i) / 10) * 3.1415925f + 0.3f;
            const float s = std::sin(a);
            // No braid over the face.
            if (std::abs(s - 1) < 0.35f)
                continue;
            const float c = std::cos(a);
            glm::vec3 last(0);
            for (int j = 0; j <= 13; ++j) {
                // The beads run down from y 0.95 to -0.1 for f = 1, or to -0.415 at the largest f
                // of 1.3. The clamp keeps the square root below real and above zero if these
                // numbers are changed; rho then makes the direction a unit vector.
                const float y = std::clamp(0.95f - 1.05f * f * float(j) / 13, -0.98f, 0.98f);
                const float rho = std::sqrt(1 - y * y);
                last = kit.skin({c * rho, y, s * rho}, 0.12f + 0.04f * float(j) / 13);
                kit.geo(kit.sphere(0.045), braid, X, last, 0.4, 0.55)->scale = {1, 1.25f, 1};
            }
            // `last` holds the lowest bead once the loop has ended, so the gold ring closes the
            // end of the braid whatever its length.
            kit.metal(Geometry::torus(0.04f, 0.014f), DressingKit::gold, X, last + glm::vec3(0, -0.04f, 0));
        }
    }
}

// ---- mouth -----------------------------------------------------------------

QPainterPath LookDressing::smilePath(const QString& id)
{
    // The y axis points up, so curves with lower control points are smiles. Open mouths are closed
    // outlines; the line smiles pass through Geo::stroke, which gives them a width, so the caller
    // can make a slab from either kind. "gulumseme", "disli" and "dil" share the last branch and
    // differ only in what the mouth builder adds.
    QPainterPath p;
    if (id == QLatin1String("saskin")) {
        p.addEllipse(QRectF(-0.085, -0.17, 0.17, 0.2));
    } else if (oneOf(id, {"kocaman", "altin"})) {
        p.moveTo(-0.25, 0.02);
        p.cubicTo(-0.1, -0.02, 0.1, -0.02, 0.25, 0.02);
        p.cubicTo(0.23, -0.36, -0.23, -0.36, -0.25, 0.02);
        p.closeSubpath();
    } else if (id == QLatin1String("kibar")) {
        p = Geo::stroke(0.034, [](QPainterPath& s) {
            s.moveTo(-0.11, -0.02);
            s.cubicTo(-0.05, -0.1, 0.05, -0.1, 0.11, -0.02);
        });
    } else if (id == QLatin1String("sirit")) {
        p = Geo::stroke(0.042, [](QPainterPath& s) {
            s.moveTo(-0.15, -0.05);
            s.cubicTo(-0.05, -0.12, 0.1, -0.1, 0.17, 0.04);
        });
    } else {
        p = Geo::stroke(0.036, [](QPainterPath& s) {
            s.moveTo(-0.14, -0.01);
            s.cubicTo(-0.08, -0.13, 0.08, -0.13, 0.14, -0.01);
        });
    }
    return p;
}

void LookDressing::mouth(DressingKit& kit, const Look& look)
{
    // Without a smile node there is nothing to hang the parts on, and the category stays empty.
    const auto& S = kit.N.smileNode;
    if (!S)
        return;
    const QString& id = look.mouth;
    const QPainterPath path = smilePath(id);
    auto shape = Geo::slab(path, 0.05, 0.016);
    auto m = scene::Material::make();
    m->setDiffuse(MonsterScene::dark);
    m->lightingModel = scene::LightingModel::Blinn;
    m->specular = QColor::fromRgbF(1, 1, 1, 0.06f);
    m->shininess = 0.2f;
    shape->setMaterials({m});
    // The mouth replaces the rig's own smile geometry and does not go through the kit, so clearing
    // the category does not take it away; the next build overwrites it. The angles and scale are
    // absolute for the same reason.
    S->geometry = shape;
    S->setEulerAngles({-0.08f, 0, 0.07f});
    S->scale = {1.45f, 1.45f, 1};

    const QColor lip = MonsterScene::blend(MonsterScene::pink, 0.10, DressingKit::white);
    const QColor line = MonsterScene::blend(kit.darkBody, 0.35, DressingKit::black);
    // The rim is the same path enlarged to 1.12 and set slightly behind the mouth, so only its
    // edge shows around it.
    auto outline = kit.geo(Geo::slab(Geo::scaled(path, 1.12, 0, 0.004), 0.03, 0.012), line, S, {0, 0, -0.012f}, 0.15, 0.55);
    outline->renderingOrder = 68;
    // The stroked smiles have no rim.
    outline->hidden = oneOf(id, {"gulumseme", "kibar", "sirit", "disli", "dil"});

    if (oneOf(id, {"kocaman", "altin"})) {
        QPainterPath tongue;
        tongue.addEllipse(QRectF(-0.12, -0.28, 0.24, 0.13));
        kit.geo(Geo::slab(tongue, 0.02, 0.008), lip, S, {0, 0, 0.022f}, 0.5, 0.55);
        // One bar shape serves as the white teeth or the gold ones. The pieces are stacked in
        // small z steps, tongue 0.022 and bar 0.026, and the bar's rendering order of 72 places it
        // above the rim's 68.
        auto bar = Geo::slab(Geo::roundRect(0.34, 0.06, 0.024), 0.022, 0.008);
        if (id == QLatin1String("kocaman")) {
            kit.geo(bar, DressingKit::white, S, {0, -0.02f, 0.026f}, 0.6, 0.55)->renderingOrder = 72;
        } else {
            kit.metal(bar, DressingKit::gold, S, {0, -0.02f, 0.026f})->renderingOrder = 72;
            // Five thin brown lines, at x from -0.09 to 0.15, divide the gold bar into teeth.
            // Order 73 draws them after the bar.
            for (int k = -2; k <= 2; ++k)
                kit.geo(Geo::slab(Geo::roundRect(0.006, 0.05, 0.003), 0.004, 0), QColor::fromRgbF(0.55f, 0.4f, 0.12f), S,
                        {0.06f * float(k) + 0.03f, -0.02f, 0.04f}, 0, 0.55)
                    ->renderingOrder = 73;
        }
    } else if (id == QLatin1String("disli")) {
        kit.geo(Geo::slab(Geo::roundRect(0.07, 0.075, 0.02), 0.02, 0.008), DressingKit::white, S, {0.05f, -0.115f, 0.012f},
                0.6, 0.55)
            ->renderingOrder = 72;
    } else if (id == QLatin1String("saskin")) {
        QPainterPath inner;
        inner.addEllipse(QRectF(-0.055, -0.16, 0.11, 0.065));
        kit.geo(Geo::slab(inner, 0.02, 0.008), lip, S, {0, 0, 0.022f}, 0.5, 0.55);
    } else if (id == QLatin1String("dil")) {
        // A sphere flattened to 0.55 in depth makes the tongue; the crease is drawn one order
        // later so that it lies on top.
        auto t = kit.geo(kit.sphere(0.06), lip, S, {0.07f, -0.15f, 0.03f}, 0.6, 0.55);
        t->scale = {1, 1.25f, 0.55f};
        t->renderingOrder = 72;
        kit.geo(Geo::slab(Geo::roundRect(0.008, 0.06, 0.004), 0.004, 0),
                MonsterScene::blend(MonsterScene::pink, 0.3, DressingKit::black), S, {0.07f, -0.16f, 0.065f}, 0, 0.55)
            ->renderingOrder = 73;
    }
}

// ---- glasses ---------------------------------------------------------------

namespace {

// Centre and radius of one eye, in the coordinates the glasses are placed in.
struct EyeInfo {
    float x, y, z, r;
};

// Falls back to fixed values when the rig has fewer eyes, and to a radius of 0.27 when the eye has
// no geometry or is not a sphere, so the glasses can be built either way. The index must not be
// negative.
EyeInfo eyeInfo(const MonsterScene::Nodes& N, int i)
{
    if (i >= int(N.eyes.size()))
        return {0, 0.5f, 0.8f, 0.27f};
    const auto& e = N.eyes[std::size_t(i)];
    const auto r = e->geometry ? e->geometry->sphereRadius() : std::nullopt;
    return {e->position.x, e->position.y, e->position.z, r ? *r : 0.27f};
}

QPainterPath lensPath(const QString& kind, double r, double grow)
{
    // `grow` widens the outline on every side, so a call with the rim thickness and one with 0
    // give the two edges of the rim. For r = 0.27 the opening is 0.64 by 0.59, and with a rim of
    // 0.036 the outer edge is 0.712 by 0.662.
    const double lw = 0.1 + 2 * r + 2 * grow, lh = 2 * r + 0.05 + 2 * grow;
    QPainterPath p;
    if (kind == QLatin1String("gunes")) {
        p.moveTo(-0.5 * lw, 0.42 * lh);
        p.lineTo(0.5 * lw, 0.42 * lh);
        p.cubicTo(0.56 * lw, 0, 0.5 * lw, -0.5 * lh, 0.3 * lw, -0.5 * lh);
        p.lineTo(-0.3 * lw, -0.5 * lh);
        p.cubicTo(-0.5 * lw, -0.5 * lh, -0.56 * lw, 0, -0.5 * lw, 0.42 * lh);
        p.closeSubpath();
    } else if (kind == QLatin1String("dede")) {
        // A half-moon lens: the flat top lies at y 0 for the opening and a little higher for the
        // rim, and the curve hangs down to about half the lens height.
        const double vw = 0.86 * lw;
        p.moveTo(-0.5 * vw, 0.9 * grow);
        p.lineTo(0.5 * vw, 0.9 * grow);
        p.cubicTo(0.5 * vw, -0.65 * lh, -0.5 * vw, -0.65 * lh, -0.5 * vw, 0.9 * grow);
        p.closeSubpath();
    } else if (kind == QLatin1String("monokl")) {
        // The width is used for both axes, which makes this lens a true circle.
        p.addEllipse(QRectF(-0.5 * lw, -0.5 * lw, lw, lw));
    } else {
        p = Geo::roundRect(lw, lh, 0.32 * std::min(lw, lh));
    }
    return p;
}

// `kind` names a lens outline and need not equal the look's id: "rondik" uses the "monokl"
// outline. `thick` is the rim width, `dy` shifts the lens from the eye's centre, and no tint means
// almost clear glass.
struct Frame {
    QString kind;
    QColor colour;
    double thick;
    bool metal;
    std::optional<QColor> tint;
    float dy;
};

// One lens with its rim and glint on eye `i`; returns (outer edge, half width).
std::pair<float, float> lensUnit(DressingKit& kit, int i, const Frame& f, float zFront)
{
    const EyeInfo e = eyeInfo(kit.N, i);
    auto mount = kit.node(kit.N.extras, {e.x, e.y + f.dy, zFront}, 72);
    const QPainterPath outer = lensPath(f.kind, e.r, f.thick), inner = lensPath(f.kind, e.r, 0);
    auto rimGeo = Geo::slab(Geo::ring(outer, inner), f.metal ? 0.02 : 0.045, f.metal ? 0.007 : 0.014);
    scene::NodePtr rim;
    if (f.metal) {
        rim = kit.metal(rimGeo, f.colour, mount, glm::vec3(0));
    } else {
        rimGeo->setMaterials({DressingKit::plastic(f.colour)});
        rim = scene::Node::make(rimGeo);
        mount->addChild(rim);
    }
    rim->renderingOrder = 74;

    auto lensGeo = Geo::slab(inner, 0.008, 0.003);
    auto lm = scene::Material::make();
    lm->setDiffuse(f.tint.value_or(QColor::fromRgbF(0.86f, 0.94f, 1.0f)));
    lm->lightingModel = scene::LightingModel::Blinn;
    lm->specular = QColor::fromRgbF(1, 1, 1, 1);
    lm->shininess = 0.95f;
    lm->transparency = f.tint ? 0.82f : 0.16f;
    // The lens is see-through and drawn late, at order 80 after the rim's 74. Writing depth would
    // let it hide things behind it that are drawn afterwards.
    lm->writesToDepthBuffer = false;
    lensGeo->setMaterials({lm});
    auto lens = scene::Node::make(lensGeo);
    lens->renderingOrder = 80;
    mount->addChild(lens);

    QPainterPath glintPath;
    glintPath.addRoundedRect(QRectF(-0.02, -0.55 * e.r, 0.04, 1.1 * e.r), 0.02, 0.02);
    auto glint = kit.geo(Geo::slab(glintPath, 0.002, 0), DressingKit::white, mount, {-0.35f * e.r, 0.1f * e.r, 0.008f}, 0, 0.55);
    glint->setEulerAngles({0, 0, -0.6f});
    glint->geometry->firstMaterial()->lightingModel = scene::LightingModel::Constant;
    glint->geometry->firstMaterial()->transparency = f.tint ? 0.22f : 0.35f;
    glint->renderingOrder = 82;

    // Measured on the outer path, so wires attached at this edge meet the rim and not the opening.
    const float w = float(outer.boundingRect().width() / 2);
    return {e.x + w, w};
}

// The tube needs one radius per point, so the list is sized from the points. Wires share the rim's
// rendering order of 74.
void wire(DressingKit& kit, const std::vector<glm::vec3>& points, float radius, const QColor& colour, bool metal)
{
    auto g = Geo::tube(points, std::vector<float>(points.size(), radius), 14);
    scene::NodePtr n;
    if (metal) {
        n = kit.metal(g, colour, kit.N.extras, glm::vec3(0));
    } else {
        g->setMaterials({DressingKit::plastic(colour)});
        n = kit.node(kit.N.extras);
        n->geometry = g;
    }
    n->renderingOrder = 74;
}

void chainBead(DressingKit& kit, glm::vec3 at, double radius)
{
    kit.metal(DressingKit::sphere(radius), DressingKit::gold, kit.N.extras, at)->renderingOrder = 74;
}

void pairOfGlasses(DressingKit& kit, const Frame& f, float zFront, bool chain)
{
    const EyeInfo e0 = eyeInfo(kit.N, 0), e1 = eyeInfo(kit.N, 1);
    const auto [R0, w0] = lensUnit(kit, 0, f, zFront);
    const auto [R1, w1] = lensUnit(kit, 1, f, zFront);
    // lensUnit gives the edge on the positive x side; taking off the full width gives the opposite
    // one. With an edge at 0.656 and a half width of 0.356 that is -0.056. The bridge joins R0 to
    // L1 and the side arms start at L0 and R1, so eye 0 has to be the one with the smaller x.
    const float L0 = R0 - 2 * w0, L1 = R1 - 2 * w1;
    const float radius = f.metal ? 0.011f : 0.017f;
    const float lift = f.kind == QLatin1String("dede") ? -0.02f : 0.03f;
    const float midY = (e0.y + e1.y) / 2 + f.dy + lift;
    // The sine is zero at both ends, so the bridge meets the rims at midY and rises by 0.035 in
    // the middle.
    wire(kit, Geo::curve(9, [&](float t) {
             return glm::vec3(R0 + (L1 - R0) * t, midY + 0.035f * std::sin(3.1415925f * t), zFront + 0.005f);
         }),
         radius, f.colour, f.metal);
    for (float s : {-1.0f, 1.0f}) {
        const EyeInfo& e = s < 0 ? e0 : e1;
        const float edge = s < 0 ? L0 : R1;
        const float y = e.y + f.dy + 0.02f;
        const glm::vec3 E = kit.surf({s, 0.9f * (y - kit.C.y) / kit.R.y, 0.05f}, 0.08f).first;
        // The power of 0.8 lets depth run ahead of the other axes, about 0.57 of the way at half
        // length, so the arm turns back early and bows around the head.
        wire(kit, Geo::curve(10, [&](float t) {
                 return glm::vec3(edge + (E.x - edge) * t, y + (E.y - y) * t,
                                  zFront - 0.01f + (E.z - zFront) * std::pow(t, 0.8f));
             }),
             radius, f.colour, f.metal);
        auto hinge = Geo::slab(Geo::roundRect(0.05, 0.05, 0.012), 0.04, 0.01);
        kit.geo(hinge, f.colour, kit.N.extras, {edge - 0.005f * s, y, zFront - 0.02f}, 0.8, 0.55)->renderingOrder = 74;
        if (chain) {
            const glm::vec3 S(edge, y - 0.02f, zFront - 0.04f);
            const glm::vec3 T = kit.surf({0.95f * s, -0.2f, 0.2f}, 0.1f).first;
            // Eighteen beads on each side hang from the rim to a point on the body. The sag is
            // zero at both ends and 0.32 at the middle.
            for (int k = 0; k <= 17; ++k) {
                const float t = float(k) / 17;
                chainBead(kit, S + (T - S) * t - glm::vec3(0, 0.32f * std::sin(3.1415925f * t), 0), 0.012);
            }
        }
    }
}

} // namespace

void LookDressing::glasses(DressingKit& kit, const Look& look)
{
    const EyeInfo e0 = eyeInfo(kit.N, 0), e1 = eyeInfo(kit.N, 1);
    // One front plane for both lenses, 0.05 ahead of the eye that reaches furthest, so neither eye
    // pokes through. With the fallback eye values it is 0.8 + 0.27 + 0.05 = 1.12.
    const float zFront = std::max(e0.z + e0.r, e1.z + e1.r) + 0.05f;
    const QString& id = look.glasses;
    const QColor gold = DressingKit::gold;
    if (id == QLatin1String("gunes")) {
        pairOfGlasses(kit, {QStringLiteral("gunes"), QColor::fromRgbF(0.07f, 0.07f, 0.07f), 0.045, false,
                   QColor::fromRgbF(0.08f, 0.06f, 0.12f), 0},
             zFront, false);
    } else if (id == QLatin1String("normal")) {
        pairOfGlasses(kit, {QStringLiteral("normal"), QColor::fromRgbF(0.12f, 0.07f, 0.16f), 0.036, false, std::nullopt, 0}, zFront,
             false);
    } else if (id == QLatin1String("dede")) {
        pairOfGlasses(kit, {QStringLiteral("dede"), gold, 0.018, true, std::nullopt, -0.11f}, zFront, true);
    } else if (id == QLatin1String("rondik")) {
        pairOfGlasses(kit, {QStringLiteral("monokl"), gold, 0.018, true, QColor::fromRgbF(1, 0.55f, 0.2f), 0}, zFront, false);
    } else if (id == QLatin1String("monokl")) {
        // A single lens on eye 1. The chain starts just inside its outer edge, below the eye, and
        // runs to a fixed point over 22 beads, sagging by 0.12 and swinging forward by 0.06 at the
        // middle.
        const auto [edge, w] = lensUnit(kit, 1, {QStringLiteral("monokl"), gold, 0.02, true, std::nullopt, 0}, zFront);
        const glm::vec3 S(edge - 0.02f, e1.y - e1.r - 0.05f, zFront - 0.01f), T(0.7f, -0.35f, 1.0f);
        for (int k = 0; k <= 21; ++k) {
            const float t = float(k) / 21, sag = std::sin(3.1415925f * t);
            chainBead(kit, {S.x + (T.x - S.x) * t, S.y + (T.y - S.y) * t - 0.12f * sag, S.z + (T.z - S.z) * t + 0.06f * sag},
                      0.011);
        }
    } else if (id == QLatin1String("kalkan")) {
        auto mount = kit.node(kit.N.extras, {(e0.x + e1.x) / 2, (e0.y + e1.y) / 2 + 0.02f, zFront + 0.01f});
        // The upper edge is kept as a function because it is used twice: as the start of the
        // visor's outline and, stroked, as the dark bar along it. Changing it here keeps the two
        // aligned, but the last curve of the outline must still end at its first point.
        auto top = [](QPainterPath& p) {
            p.moveTo(-0.72, 0.2);
            p.cubicTo(-0.3, 0.27, 0.3, 0.27, 0.72, 0.2);
        };
        QPainterPath outline;
        top(outline);
        outline.cubicTo(0.75, -0.2, 0.3, -0.28, 0.04, -0.18);
        outline.lineTo(-0.04, -0.18);
        outline.cubicTo(-0.3, -0.28, -0.75, -0.2, -0.72, 0.2);
        outline.closeSubpath();
        auto visor = kit.geo(Geo::slab(outline, 0.025, 0.01), QColor::fromRgbF(0.18f, 0.1f, 0.32f), mount, glm::vec3(0), 1,
                             0.95);
        auto vm = visor->geometry->firstMaterial();
        vm->transparency = 0.86f;
        vm->specular = QColor::fromRgbF(0.6f, 0.9f, 1.0f);
        // As with the single lenses, the visor leaves the depth buffer alone; the orders 80, 81
        // and 82 then draw visor, bar and glint one after the other.
        vm->writesToDepthBuffer = false;
        visor->renderingOrder = 80;
        kit.geo(Geo::slab(Geo::stroke(0.03, top), 0.035, 0.01), QColor::fromRgbF(0.1f, 0.1f, 0.1f), mount, glm::vec3(0),
                0.8, 0.55)
            ->renderingOrder = 81;
        QPainterPath glintPath;
        glintPath.addRoundedRect(QRectF(-0.02, -0.12, 0.04, 0.26), 0.02, 0.02);
        auto glint = kit.geo(Geo::slab(glintPath, 0.002, 0), DressingKit::white, mount, {-0.35f, 0, 0.016f}, 0, 0.55);
        glint->setEulerAngles({0, 0, -0.5f});
        glint->geometry->firstMaterial()->lightingModel = scene::LightingModel::Constant;
        glint->geometry->firstMaterial()->transparency = 0.3f;
        glint->renderingOrder = 82;
    }
}
