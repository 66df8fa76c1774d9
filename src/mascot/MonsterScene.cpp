/*
 * Builds the monster from spheres, capsules and layered fur textures, then moves it by writing the
 * animation state into the nodes. The constructor builds the tree once and keeps the nodes and
 * materials that change later. A tick advances the motion state, has applyPose() turn it into
 * absolute transforms, and then runs the scene actions. A new skin does not rebuild anything: it
 * recolours the stored materials, which the parts and fur layers share by pointer, so those
 * objects must stay the same ones for the scene's whole life.
 */
#include "mascot/MonsterScene.h"

#include "mascot/LookDressing.h"

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using scene::Geometry;
using scene::Material;
using scene::Node;

const QColor MonsterScene::violet = QColor::fromRgbF(0.47f, 0.33f, 0.93f);
const QColor MonsterScene::lavender = QColor::fromRgbF(0.76f, 0.68f, 1.0f);
const QColor MonsterScene::dark = QColor::fromRgbF(0.13f, 0.07f, 0.27f);
const QColor MonsterScene::pink = QColor::fromRgbF(1.0f, 0.5f, 0.6f);

namespace {

constexpr double kPi = 3.14159265358979323846;

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

QColor usable(const QColor& c, const QColor& fallback)
{
    // The conversion to RGB lets callers read red, green and blue directly, whatever colour model
    // the caller used.
    return c.isValid() ? c.toRgb() : fallback;
}

scene::NodePtr child(const scene::NodePtr& parent, const QString& name, scene::GeometryPtr g = nullptr,
                     glm::vec3 position = glm::vec3(0))
{
    auto n = Node::make(name);
    n->geometry = std::move(g);
    n->position = position;
    parent->addChild(n);
    return n;
}

QImage shadowImage()
{
    QImage image(64, 64, QImage::Format_RGBA8888_Premultiplied);
    for (int row = 0; row < 64; ++row) {
        uchar* line = image.scanLine(row);
        for (int col = 0; col < 64; ++col) {
            const double u = (col + 0.5) / 64, v = (row + 0.5) / 64;
            const double d = std::sqrt((2 * u - 1) * (2 * u - 1) + (2 * v - 1) * (2 * v - 1));
            const double k = 1 - std::min(d, 1.0);
            line[col * 4 + 0] = line[col * 4 + 1] = line[col * 4 + 2] = 0;
            // Opacity falls with the square of the distance to the rim: halfway out, k is 0.5 and
            // alpha is 255 * 0.34 * 0.25, about 21. The corners lie beyond distance 1 and get 0.
            // Black needs no premultiplying, so the colour bytes can stay 0.
            line[col * 4 + 3] = uchar(255 * 0.34 * k * k);
        }
    }
    return image;
}

} // namespace

QColor MonsterScene::blend(const QColor& c, double fraction, const QColor& other)
{
    if (!c.isValid() || !other.isValid())
        return c;
    const QColor a = c.toRgb(), b = other.toRgb();
    const float f = float(std::clamp(fraction, 0.0, 1.0));
    return QColor::fromRgbF(a.redF() * (1 - f) + b.redF() * f, a.greenF() * (1 - f) + b.greenF() * f,
                            a.blueF() * (1 - f) + b.blueF() * f, a.alphaF() * (1 - f) + b.alphaF() * f);
}

QColor MonsterScene::bodyBaseColor() const
{
    // The skin under the fur keeps 55 % of each channel, so violet's red of 0.47 becomes about
    // 0.26.
    return blend(m_bodyColor, 0.45, QColor::fromRgbF(0, 0, 0));
}

QColor MonsterScene::bellyBaseColor() const
{
    return blend(m_bellyColor, 0.30, m_bodyColor);
}

scene::MaterialPtr MonsterScene::material(const QColor& colour, bool flat)
{
    // Each call makes a separate material, so changing one part's colour leaves the others alone.
    // Parts that should follow the skin are found through the lists built at the end of
    // buildScene().
    auto m = Material::make();
    m->setDiffuse(colour);
    m->lightingModel = flat ? scene::LightingModel::Constant : scene::LightingModel::Blinn;
    m->specular = QColor::fromRgbF(1, 1, 1, flat ? 0.0f : 0.5f);
    m->shininess = 0.6f;
    return m;
}

MonsterScene::MaterialList MonsterScene::furMaterials(const QColor& colourIn, int n)
{
    MaterialList out;
    if (n <= 0)
        return out;
    // One draw of noise for all layers, so the strands line up through them.
    constexpr int kTexels = 128 * 128;
    std::vector<float> height(kTexels), brightness(kTexels);
    QRandomGenerator* rng = QRandomGenerator::global();
    for (int i = 0; i < kTexels; ++i) {
        height[i] = float(rng->generateDouble());
        brightness[i] = float(0.78 + 0.4 * rng->generateDouble());
    }
    const QColor c = usable(colourIn, violet);
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    for (int k = 0; k < n; ++k) {
        const double e = double(k + 1) / n;
        QImage image(128, 128, QImage::Format_RGBA8888_Premultiplied);
        if (image.isNull())
            continue;
        image.fill(Qt::transparent);
        for (int y = 0; y < 128; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < 128; ++x) {
                const int i = y * 128 + x;
                // The bar rises with the layer, so a strand present in an outer layer is also
                // present in all layers below it. With 12 layers the first has a bar of about 0.17
                // and fills some 83 % of the texels; the last has 0.9 and fills some 10 %, which
                // makes the fur thin out toward the tips.
                if (height[i] > 0.8 * e + 0.1) {
                    // Roots are darker than tips: the factor runs from just over 0.5 up to 1. The
                    // strand's own brightness can reach 1.18, hence the clamps below.
                    const double m = brightness[i] * (0.5 * e + 0.5) * 255;
                    line[x * 4 + 0] = uchar(std::clamp(m * r, 0.0, 255.0));
                    line[x * 4 + 1] = uchar(std::clamp(m * g, 0.0, 255.0));
                    line[x * 4 + 2] = uchar(std::clamp(m * b, 0.0, 255.0));
                    // Texels are either fully opaque or fully clear, so the colours above are
                    // already valid premultiplied values.
                    line[x * 4 + 3] = 255;
                }
            }
        }
        auto mat = Material::make();
        mat->setDiffuse(image);
        mat->wrapRepeat = true;
        // Tiles the texture 5 times one way and 2.5 times the other, which works only with the
        // repeat wrapping set above.
        mat->contentsTransform = glm::mat3(glm::vec3(5, 0, 0), glm::vec3(0, 2.5, 0), glm::vec3(0, 0, 1));
        mat->lightingModel = scene::LightingModel::Lambert;
        // The layers lie close over each other and are mostly holes farther out; writing depth
        // would let a hole hide what is drawn behind it later.
        mat->writesToDepthBuffer = false;
        mat->blendMode = scene::BlendMode::Alpha;
        out.push_back(mat);
    }
    return out;
}

void MonsterScene::addFur(const NodePtr& node, const MaterialList& materials, double length, int order)
{
    if (!node || !node->geometry)
        return;
    scene::Fur fur;
    for (const auto& m : materials)
        if (m)
            fur.layers.push_back(m);
    if (fur.layers.empty())
        return;
    fur.length = float(length);
    fur.order = order;
    // Appends, so a second call on the same node adds another set of shells and does not replace
    // the first.
    node->fur.push_back(std::move(fur));
}

MonsterScene::MaterialList MonsterScene::thinFur() const
{
    MaterialList out;
    // Starting at 1 keeps the outermost layer of an even-sized set: 12 layers give 1, 3, 5, 7, 9
    // and 11. The materials are shared, not copied, so a new skin reaches the thin fur too.
    for (std::size_t i = 1; i < m_violetFur.size(); i += 2)
        out.push_back(m_violetFur[i]);
    return out;
}

MonsterScene::MonsterScene()
    : m_dressing(std::make_unique<LookDressing>(*this))
{
    // Runs after the dressing has been constructed, so the dressing's constructor gets a scene
    // whose nodes are still null.
    buildScene();
}

// Defined here because the header only forward-declares LookDressing, and unique_ptr needs the
// complete type to delete it.
MonsterScene::~MonsterScene() = default;

void MonsterScene::applyLook(const Look& look, bool full)
{
    m_dressing->apply(look, full);
}

void MonsterScene::adoptBodyMaterial(const scene::MaterialPtr& material)
{
    if (!material)
        return;
    // Being in this list is what makes applySkin() recolour the material. Its colour is not
    // touched now, so the caller must create it in the current body base colour.
    m_bodyBase.push_back(material);
    m_extraMats.push_back(material);
}

void MonsterScene::dropBodyMaterials(const MaterialList& materials)
{
    auto gone = [&](const scene::MaterialPtr& m) {
        return std::find(materials.begin(), materials.end(), m) != materials.end();
    };
    // Compares pointers, not colours, and removes repeated entries too. Passing the material of a
    // built-in part would stop that part from following the skin.
    m_bodyBase.erase(std::remove_if(m_bodyBase.begin(), m_bodyBase.end(), gone), m_bodyBase.end());
    m_extraMats.erase(std::remove_if(m_extraMats.begin(), m_extraMats.end(), gone), m_extraMats.end());
}

void MonsterScene::buildScene()
{
    const NodePtr& root = m_scene.root();
    m_scene.background = QColor(0, 0, 0, 0);

    auto camera = child(root, QStringLiteral("camera"), nullptr, {0, 0.47f, 10});
    camera->camera = std::make_shared<scene::Camera>();
    camera->camera->orthographic = true;
    camera->camera->orthographicScale = 2.1f;
    m_scene.pointOfView = camera;

    auto ambient = child(root, QStringLiteral("ambient"));
    ambient->light = std::make_shared<scene::Light>(scene::Light{scene::LightType::Ambient, Qt::white, 520});
    auto key = child(root, QStringLiteral("key"));
    key->light = std::make_shared<scene::Light>(
        scene::Light{scene::LightType::Directional, QColor::fromRgbF(1.0f, 0.97f, 0.92f), 800});
    key->setEulerAngles({-0.7f, -0.5f, 0});
    auto fill = child(root, QStringLiteral("fill"));
    fill->light = std::make_shared<scene::Light>(scene::Light{scene::LightType::Directional, lavender, 450});
    fill->setEulerAngles({-0.3f, 2.6f, 0});

    Nodes& N = m_nodes;
    N.rig = Node::make(QStringLiteral("rig"));
    // The rig's origin sits at floor height, and the parts node below it moves back up by the same
    // 1.2. Part positions thus read as if measured from the root, while squash and lean work
    // around the floor and keep the feet down.
    N.rig->position = {0, -1.2f, 0};
    N.parts = child(N.rig, QStringLiteral("parts"), nullptr, {0, 1.2f, 0});
    N.extras = child(N.parts, QStringLiteral("extras"));
    root->addChild(N.rig);

    m_violetFur = furMaterials(m_bodyColor, 12);
    m_lavenderFur = furMaterials(m_bellyColor, 8);
    const QColor base = bodyBaseColor();
    const QColor belly = bellyBaseColor();
    // Must come after m_violetFur is filled; an empty list would make addFur() return without
    // adding anything.
    const MaterialList thin = thinFur();

    auto part = [](const NodePtr& parent, const QString& name, scene::GeometryPtr g, glm::vec3 pos,
                   glm::vec3 scale, const scene::MaterialPtr& mat) {
        // Has to happen before std::move below empties g.
        g->setMaterials({mat});
        auto n = child(parent, name, std::move(g), pos);
        n->scale = scale;
        return n;
    };
    const glm::vec3 one(1.0f);

    N.bodyNode = part(N.parts, QStringLiteral("body"), Geometry::sphere(1, 64), {0, 0.04f, 0}, {0.98f, 1.1f, 0.9f},
                      material(base, false));
    addFur(N.bodyNode, m_violetFur, 0.14, 0);
    N.hipsNode = part(N.parts, QStringLiteral("hips"), Geometry::sphere(1, 64), {0.01f, -0.3f, 0},
                      {1.1f, 0.8f, 0.96f}, material(base, false));
    addFur(N.hipsNode, m_violetFur, 0.13, 0);
    N.bellyNode = part(N.parts, QStringLiteral("belly"), Geometry::sphere(1, 64), {0.03f, -0.52f, 0.5f},
                       {0.74f, 0.56f, 0.62f}, material(belly, false));
    addFur(N.bellyNode, m_lavenderFur, 0.12, 20);

    for (int side = 0; side < 2; ++side) {
        // Side 0 is at negative x and side 1 at positive x. applyPose() relies on this push order
        // for the mirrored swing and for the one arm that reaches.
        const float s = side == 0 ? -1.0f : 1.0f;
        auto arm = child(N.parts, QStringLiteral("arm"), nullptr, {0.96f * s, side == 0 ? 0.02f : -0.1f, 0.14f});
        N.arms.push_back(arm);
        N.armBase.push_back(side == 0 ? 0.62 : 0.78);
        auto limb = part(arm, QStringLiteral("upperArm"), Geometry::capsule(0.13f, 0.5f, 48, 24, 2), {0, -0.21f, 0},
                         one, material(base, false));
        addFur(limb, thin, 0.36, 40);
        N.armLimbs.push_back(limb);
        auto handPivot = child(arm, QStringLiteral("handPivot"), nullptr, {0.01f * s, -0.47f, 0.02f});
        N.armHands.push_back(handPivot);
        auto hand = part(handPivot, QStringLiteral("hand"), Geometry::sphere(0.165f, 64), {0, 0, 0},
                         {1, 0.88f, 0.82f}, material(base, false));
        addFur(hand, thin, 0.32, 41);
        auto thumb = part(handPivot, QStringLiteral("thumb"), Geometry::capsule(0.058f, 0.17f, 48, 24, 2),
                          {-0.12f * s, 0.05f, 0.08f}, one, material(base, false));
        thumb->setEulerAngles({0.35f, 0, -0.75f * s});
        addFur(thumb, thin, 0.4, 42);
        for (int f = -1; f <= 1; ++f) {
            auto finger = part(handPivot, QStringLiteral("finger"), Geometry::sphere(0.06f, 64),
                               {0.08f * f, -0.12f, 0.07f}, one, material(base, false));
            addFur(finger, thin, 0.42, 42);
        }
        N.armExtras.push_back(child(arm, QStringLiteral("armExtras")));

        auto foot = child(N.parts, QStringLiteral("footPivot"), nullptr, {0.42f * s + 0.03f, -1.1f, 0.3f});
        foot->setEulerAngles({0, 0.22f * s, 0});
        N.feet.push_back(foot);
        auto sole = part(foot, QStringLiteral("foot"), Geometry::sphere(1, 64), {0, 0, 0}, {0.3f, 0.155f, 0.36f},
                         material(base, false));
        addFur(sole, m_violetFur, 0.26, 40);
        for (int t = -1; t <= 1; ++t) {
            auto toe = part(foot, QStringLiteral("toe"), Geometry::sphere(0.085f, 64),
                            {0.13f * t, 0, 0.29f - 0.03f * std::abs(t)}, {1, 0.85f, 1}, material(base, false));
            addFur(toe, thin, 0.36, 41);
        }
        N.footExtras.push_back(child(foot, QStringLiteral("footExtras")));
    }

    struct Tuft { float x, y, tilt, h; };
    for (const Tuft& t : {Tuft{-0.27f, 1.1f, 0.75f, 0.4f}, Tuft{0.02f, 1.22f, -0.12f, 0.58f},
                          Tuft{0.25f, 1.12f, -0.5f, 0.34f}, Tuft{0.12f, 1.16f, -0.95f, 0.26f}}) {
        auto tuft = part(N.parts, QStringLiteral("tuft"), Geometry::capsule(0.085f, t.h, 48, 24, 2),
                         {t.x, t.y, 0.02f}, one, material(base, false));
        tuft->setEulerAngles({0.15f, 0, t.tilt});
        addFur(tuft, thin, 0.7, 40);
        N.tuftNodes.push_back(tuft);
        // The rest angle is kept because applyPose() sets absolute angles each time and adds the
        // sway to this value.
        N.tuftBase.push_back(t.tilt);
    }

    struct Eye { float x, y, r; };
    for (const Eye& e : {Eye{-0.33f, 0.52f, 0.3f}, Eye{0.3f, 0.46f, 0.245f}}) {
        auto eye = part(N.parts, QStringLiteral("eye"), Geometry::sphere(e.r, 64), {e.x, e.y, 0.8f}, one,
                        material(Qt::white, false));
        // The pupil's centre is at 0.7 of the eye's radius and its own radius is 0.46, so it
        // reaches 1.16 and stands out of the white. applyPose() uses the same 0.7 for the depth.
        auto pupil = part(eye, QStringLiteral("pupil"), Geometry::sphere(0.46f * e.r, 64), {0, 0, 0.7f * e.r}, one,
                          material(dark, true));
        part(pupil, QStringLiteral("shine"), Geometry::sphere(0.15f * e.r, 64),
             {0.15f * e.r, 0.18f * e.r, 0.36f * e.r}, one, material(Qt::white, true));
        N.eyes.push_back(eye);
        N.pupils.push_back(pupil);
        auto brow = part(N.parts, QStringLiteral("brow"), Geometry::capsule(0.036f, 1.35f * e.r, 48, 24, 2),
                         {e.x, e.y + e.r + 0.05f, 0.76f}, one, material(dark, true));
        brow->setEulerAngles({0, 0, float(kPi / 2)});
        brow->renderingOrder = 70;
        // applyPose() tilts and moves the brows but never shows them; that takes a separate change
        // of this flag.
        brow->hidden = true;
        N.brows.push_back(brow);
        N.browY.push_back(e.y + e.r + 0.05);
    }

    // The unit size is only a start: applyPose() sets the real scale, and the tongue, as a child,
    // shrinks and grows with it.
    N.mouthNode = part(N.parts, QStringLiteral("mouth"), Geometry::sphere(1, 64), {0.02f, -0.12f, 0.97f}, one,
                       material(dark, true));
    N.mouthNode->setEulerAngles({0, 0, 0.06f});
    N.tongueNode = part(N.mouthNode, QStringLiteral("tongue"), Geometry::sphere(1, 64), {0, -0.5f, 0.35f},
                        {0.5f, 0.45f, 0.7f}, material(pink, false));

    QPainterPath smile;
    smile.moveTo(-0.2, 0.02);
    // Both curves share their end points. In the middle this one dips to about -0.18 and the one
    // back to about -0.05, which leaves a crescent.
    smile.cubicTo(-0.13, -0.25, 0.13, -0.25, 0.2, 0.02);
    smile.cubicTo(0.1, -0.07, -0.1, -0.07, -0.2, 0.02);
    smile.closeSubpath();
    N.smileNode = part(N.parts, QStringLiteral("smile"), Geometry::shape(smile, 0.03f, 0, QPainterPath(), 0.004f),
                       {0.02f, 0, 1.13f}, one, material(dark, true));
    N.smileNode->setEulerAngles({0, 0, 0.07f});

    // The floor shadow hangs on the root, so hops leave it on the floor.
    auto shadowMat = Material::make();
    shadowMat->lightingModel = scene::LightingModel::Constant;
    shadowMat->writesToDepthBuffer = false;
    shadowMat->blendMode = scene::BlendMode::Alpha;
    shadowMat->setDiffuse(shadowImage());
    auto plane = Geometry::plane(2.7f, 0.6f);
    plane->setMaterials({shadowMat});
    N.shadowNode = child(root, QStringLiteral("shadow"), plane, {0, -1.2f, -1.6f});
    N.shadowNode->renderingOrder = -10;

    N.parts->visit([&](Node& n) {
        if (!n.geometry)
            return;
        for (const auto& m : n.geometry->materials()) {
            if (m->diffuseIsImage())
                continue;
            // Parts are sorted by exact colour, so this must run while they still have the colours
            // they were built with. Fur is not caught here, as its materials hang on the node and
            // not on the geometry.
            if (m->diffuseColor() == base)
                m_bodyBase.push_back(m);
            if (m->diffuseColor() == belly)
                m_bellyBase.push_back(m);
        }
    });

    applyPose();
}

void MonsterScene::applySkin(const QColor& body, const QColor& belly)
{
    // Both colours must be stored before anything is derived from them, since the belly's base
    // colour contains 30 % of the body colour.
    m_bodyColor = usable(body, m_bodyColor);
    m_bellyColor = usable(belly, m_bellyColor);
    const MaterialList fur = furMaterials(m_bodyColor, int(m_violetFur.size()));
    // Only the images move over; the material objects stay, because the fur shells point at them.
    // The double bound covers a result that is shorter because an image could not be allocated.
    for (std::size_t i = 0; i < fur.size() && i < m_violetFur.size(); ++i)
        m_violetFur[i]->setDiffuse(fur[i]->diffuseImage());
    const MaterialList soft = furMaterials(m_bellyColor, int(m_lavenderFur.size()));
    for (std::size_t i = 0; i < soft.size() && i < m_lavenderFur.size(); ++i)
        m_lavenderFur[i]->setDiffuse(soft[i]->diffuseImage());
    const QColor base = bodyBaseColor();
    const QColor bellyBase = bellyBaseColor();
    for (const auto& m : m_bodyBase)
        m->setDiffuse(base);
    for (const auto& m : m_bellyBase)
        m->setDiffuse(bellyBase);
    MonsterMotion::happyHop(m_state);
}

MonsterMotion::TickResult MonsterScene::tick(double now, const MonsterMotion::Pointer& pointer,
                                             const MonsterMotion::Random& random)
{
    const double dt = MonsterMotion::timeStep(m_state.lastTime, now);
    // Effects keep the clock's time even when frames come slowly: their
    // ends are scheduled on timers of the same clock.
    const double last = m_state.lastTime;
    // For a frame 0.2 s after the last one, the motion advances by 0.05 but the effects by the
    // full 0.2. A longer gap is cut to 0.25, and a clock that steps back gives 0.
    const double effectDt = last > 0 && std::isfinite(now - last) ? std::clamp(now - last, 0.0, 0.25) : dt;
    const auto result = MonsterMotion::tick(m_state, now, pointer, random);
    applyPose();
    // Effects that run as scene actions (the cloak, costume animations).
    m_scene.root()->advanceActions(effectDt);
    return result;
}

void MonsterScene::applyPose()
{
    const MonsterState& st = m_state;
    const Nodes& N = m_nodes;
    auto f = [](double v) { return float(finiteOr(v, 0)); };
    // Three files give 1.03, and from 15 on the value stays at 1.15. A negative count acts as 0.
    const double S = std::min(1 + 0.01 * std::max(count, 0), 1.15);
    // The limits keep q between about -0.17 and 0.2, so the squash can never flatten the body to
    // nothing or turn it inside out.
    const double q = std::clamp(finiteOr(st.squishS.x, 0), -1.2, 1.4) * 0.14;
    const double h = finiteOr(st.hop, 0) / 0.24;
    const double m = std::clamp(finiteOr(st.mouthS.x, 0), 0.0, 1.15);
    const double sleep = std::clamp(finiteOr(st.sleepLevel, 0), 0.0, 1.0);
    const double near = std::clamp(finiteOr(st.nearLevel, 0), 0.0, 1.0);
    const double phase = finiteOr(st.phase, 0);
    const double breath = 0.02 + 0.025 * sleep;
    const double lookX = finiteOr(st.lookX.x, 0), lookY = finiteOr(st.lookY.x, 0);
    const double blink = std::clamp(finiteOr(st.blink, 0), 0.0, 1.0);

    N.rig->scale = {f((1 + q - 0.05 * h) * S), f((1 - q + 0.07 * h) * (1 + breath * std::sin(phase))), f(S)};
    N.rig->position = {0, f(st.hop - 1.2), 0};
    N.rig->setEulerAngles({0, 0, f(st.leanS.x + (1 - sleep) * 0.012 * std::sin(0.5 * phase))});
    N.parts->setEulerAngles({f(0.12 * sleep - 0.14 * lookY), f(0.22 * lookX + st.shake), f(0.05 * sleep)});

    for (std::size_t i = 0; i < N.pupils.size() && i < N.eyes.size(); ++i) {
        const auto& eye = N.eyes[i];
        const double r = (eye->geometry && eye->geometry->sphereRadius()) ? *eye->geometry->sphereRadius() : 0.27;
        N.pupils[i]->position = {f(0.38 * r * lookX), f(0.38 * r * lookY), f(0.7 * r)};
        const double P = 1 + 0.22 * m + 0.08 * near;
        N.pupils[i]->scale = {f(P), f(P), 1};
        const double E = 1 + 0.06 * near;
        // Sleep, blink and tickle each multiply the opening. Full sleep leaves 0.08, a tickle
        // alone 0.28 and a full blink 0, which the lower limit below raises to 0.08 so that a slit
        // remains.
        const double o = (1 - 0.92 * sleep) * (1 - blink) * (st.tickleTime >= 0 ? 0.28 : 1);
        eye->scale = {f(E), f(E * std::max(o, 0.08)), 1};
    }

    for (std::size_t i = 0; i < N.arms.size(); ++i) {
        const double e = i == 0 ? -1 : 1;
        const double reach = i == 1 ? 1.3 * st.reachS.x : 0;
        const double base = i < N.armBase.size() ? N.armBase[i] : 0;
        // The sign e mirrors lifting, so both arms rise outward, while the tuft spring's share has
        // no sign and swings both the same way. A full reach adds 1.3 to the 0.78 rest angle of
        // arm 1 only.
        const double z = e * (reach + 0.45 * m + 0.9 * h + base) + 0.3 * st.tuftS.x + 0.04 * std::sin(1.7 * double(i) + phase);
        N.arms[i]->setEulerAngles({0.1f, 0, f(z)});
    }
    for (std::size_t i = 0; i < N.tuftNodes.size(); ++i) {
        const double base = i < N.tuftBase.size() ? N.tuftBase[i] : 0;
        N.tuftNodes[i]->setEulerAngles({0.15f, 0, f(base + 0.55 * st.tuftS.x + 0.035 * std::sin(double(i) + 1.3 * phase))});
    }
    for (std::size_t i = 0; i < N.brows.size(); ++i) {
        // A resting brow lies at a quarter turn, and the opposite signs tilt the pair
        // symmetrically.
        const double tilt = i == 0 ? kPi / 2 + st.browTilt.x : kPi / 2 - st.browTilt.x;
        N.brows[i]->setEulerAngles({0, 0, f(tilt)});
        const double y = (i < N.browY.size() ? N.browY[i] : 0) + st.browLift.x - 0.06 * blink;
        N.brows[i]->position.y = f(y);
    }
    // At the top of a full hop h is 1, so the shadow narrows to 75 % and its opacity drops to 60
    // %.
    N.shadowNode->scale = {f(1 - 0.25 * h), 1, 1};
    // The shadow goes with the monster when a cloak hides it.
    N.shadowNode->opacity = f(1 - 0.4 * h) * std::clamp(N.rig->opacity, 0.0f, 1.0f);
    N.mouthNode->scale = {f(0.16 + 0.12 * m), f(0.04 + 0.16 * m), 0.14f};
    N.mouthNode->position = {0.02f, f(-0.13 - 0.03 * m), f(0.97 + 0.17 * m)};
    // The mouth and the smile share the limit of 0.12, so exactly one of them is visible; change
    // both together. The tongue waits until 0.25.
    N.mouthNode->hidden = m < 0.12;
    N.smileNode->hidden = m >= 0.12;
    N.tongueNode->hidden = m < 0.25;
}
