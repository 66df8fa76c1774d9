// The middle steps of the dressing: arms, legs, tattoo and costume.
#include "mascot/Geo.h"
#include "mascot/LookDressing.h"
#include "mascot/MonsterScene.h"
#include "scene/Actions.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <tuple>

using scene::Geometry;
using DK = DressingKit;
// Builds the arm, leg, tattoo and costume parts of a look. Each step compares ids from the look
// with fixed strings, takes its proportions from the look's sizes, makes meshes with the Geo
// builders and hangs them through the kit under the rig's extras. An id without a branch adds no
// part, except a tattoo spot, which has a fallback. Places come either from the kit's body
// measures (top, surf, skin) or from fixed scene coordinates, so a change of the body's shape has
// to be checked against the fixed ones. The ghost and the bat wings also start an endless swing
// once their rest pose is set.
constexpr double kPiD = DressingKit::kPiD;

namespace {

// Slow at both ends.
double ease(double t)
{
    // The clamp keeps the cubic inside its valid range; past 1 it would turn back down. The slope
    // is zero at 0 and at 1, so a swing starts and stops without a jerk: 0.25 gives 0.156, 0.5
    // gives 0.5.
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Forever: ease by `move` and `turn` away from the node's rest position and
// angles over `seconds`, ease back, then wait `pause`.
scene::ActionPtr swing(glm::vec3 rest, glm::vec3 restAngles, glm::vec3 move, glm::vec3 turn, double seconds, double pause)
{
    // One cycle is the way out, the way back and the rest: 0.55 s with a pause of 0.8 s repeats
    // every 1.9 s.
    const double period = 2 * seconds + pause;
    // The length of 1e9 seconds is over thirty years and stands for "forever". The values are
    // captured by copy because the action runs long after this call has returned.
    return scene::Actions::custom(1e9, [=](scene::Node& n, double elapsed) {
        const double t = std::fmod(elapsed, period);
        // k is the share of the full swing. With 0.55 s and a 0.8 s pause it is 0.5 at 0.275 s, 1
        // at 0.55 s, 0.5 again at 0.825 s, and 0 from 1.1 s until the cycle ends at 1.9 s.
        const double k = t < seconds ? ease(t / seconds) : t < 2 * seconds ? 1 - ease((t - seconds) / seconds) : 0.0;
        // Set from the rest pose rather than added to the current one, so no error builds up over
        // many cycles. It also means that anything else moving this node is overwritten while the
        // swing runs.
        n.position = rest + move * float(k);
        n.setEulerAngles(restAngles + turn * float(k));
    });
}

} // namespace

// Adds a furred bulge to each arm, for the "kasli" arms alone; other arm ids get no parts from
// this step.
void LookDressing::arms(DressingKit& kit, const Look& look)
{
    if (look.arms != QLatin1String("kasli"))
        return;
    // Size 0 gives 0.55, 50 gives 1 and 100 gives 1.6. The factor moves the bulge along the arm
    // without resizing it: its height is -0.16 at size 50 and -0.28 at 100. The tattoo step uses
    // the same range, so the two must change together.
    const float armF = float(Look::factor(look.armSize, 0.55, 1.6));
    for (std::size_t i = 0; i < kit.N.armExtras.size(); ++i) {
        // The first arm takes the negative x offset and the other the positive one. The last
        // argument makes the part furred, so it follows the skin colour and darkBody does not stay
        // fixed on it.
        kit.geo(kit.sphere(0.17), kit.darkBody, kit.N.armExtras[i], {i == 0 ? -0.09f : 0.09f, -0.2f * armF + 0.04f, 0.07f},
                0.45, 0.55, false, 0.3)
            ->scale = {1, 1.15f, 1};
    }
}

// Adds leg columns for "bacakli" and paw pads for "pati"; the two ids exclude each other, and
// other feet get nothing here.
void LookDressing::legs(DressingKit& kit, const Look& look)
{
    const float legF = float(Look::factor(look.legSize, 0.6, 1.5));
    // Doubles as the switch for drawing legs: the factor is at least 0.6, so lift is above zero
    // exactly for "bacakli". It runs from 0.252 at size 0 through 0.42 at 50 to 0.63 at 100.
    const float lift = look.feet == QLatin1String("bacakli") ? 0.42f * legF : 0.0f;
    for (std::size_t i = 0; i < kit.N.feet.size(); ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const float x = side * 0.42f + 0.03f;
        if (lift > 0) {
            std::vector<QPointF> profile;
            // The column is 0.36 longer than the lift and centred on a holder that sinks by half
            // the lift. Its top therefore stays at y = -0.82 for every size, while its bottom goes
            // down with the lift, to -1.6 at size 50.
            const float L = lift + 0.36f;
            for (int k = 0; k <= 16; ++k) {
                const float c = float(k) / 16;
                // e and f form a sixth-power superellipse: f is 0 at both ends, which closes the
                // column, and close to 1 along most of its length.
                const float e = std::pow(std::abs(2 * c - 1), 6.0f);
                // The max keeps rounding from handing pow a negative base, which would give NaN
                // for this fractional exponent.
                const float f = std::pow(std::max(1 - e, 0.0f), 1.0f / 6);
                // Before the rounding by f, the radius widens from 0.115 at the bottom to 0.17 at
                // the top.
                profile.emplace_back((0.055f * c + 0.115f) * f, c * L - 0.5f * L);
            }
            // The two x terms put the legs at -0.36 and 0.42, which is 0.39 to each side of x =
            // 0.03.
            auto holder = kit.node(kit.N.extras, {x - 0.03f * side, -0.5f * lift - 1.0f, 0.18f});
            const auto& fur = kit.monster.violetFur();
            kit.geo(Geo::lathe(profile, 36), kit.darkBody, holder, glm::vec3(0), 0.45, 0.55, false, 0.3, &fur);
            // Thickness follows the size only up to 1.2, so the longest legs, with a factor of
            // 1.5, do not grow equally stout. The y scale stays 1 because the length is already in
            // the profile.
            const float w = std::min(legF, 1.2f);
            holder->scale = {w, 1, w};
        }
        // The loop counts feet, but the pads hang under a separate list, so the index is checked
        // against that list too.
        if (look.feet == QLatin1String("pati") && i < kit.N.footExtras.size()) {
            const QColor pad = MonsterScene::blend(MonsterScene::pink, 0.3, DressingKit::white);
            const auto& parent = kit.N.footExtras[i];
            for (int k = -1; k <= 1; ++k) {
                // The middle toe sits at z = 0.37 and the outer two at 0.34, which lays them on a
                // shallow arc.
                auto bean = kit.geo(kit.sphere(0.045), pad, parent, {0.13f * float(k), 0.02f, 0.37f - 0.03f * float(std::abs(k))},
                                    0.6, 0.55);
                bean->scale = {1, 0.8f, 0.55f};
                bean->renderingOrder = 72;
            }
            auto sole = kit.geo(kit.sphere(0.1), pad, parent, {0, 0.06f, 0.25f}, 0.6, 0.55);
            sole->scale = {1.2f, 0.5f, 0.7f};
            sole->renderingOrder = 72;
        }
    }
}

// ---- tattoo ----------------------------------------------------------------

std::optional<QColor> LookDressing::tattooColour(const QString& id)
{
    // Built once, on the first call. The ids match those of shapePath; a shape added there without
    // a colour here would be filled with ink.
    static const std::pair<const char*, QColor> colours[] = {
        {"kalp", DK::rgb(0.86, 0.18, 0.32)}, {"yildiz", DK::rgb(1, 0.8, 0.25)},   {"simsek", DK::rgb(1, 0.88, 0.2)},
        {"ay", DK::rgb(1, 0.93, 0.6)},       {"cicek", DK::rgb(1, 0.55, 0.75)},   {"ates", DK::rgb(1, 0.48, 0.15)},
        {"nota", DK::rgb(0.3, 0.16, 0.5)},   {"elmas", DK::rgb(0.45, 0.85, 1)},   {"baris", DK::rgb(0.3, 0.75, 0.5)},
        {"papatya", DK::rgb(1, 0.98, 0.9)},  {"tac", DK::rgb(1, 0.78, 0.2)},      {"gozyasi", DK::rgb(0.3, 0.55, 0.95)},
    };
    for (const auto& [name, colour] : colours)
        if (id == QLatin1String(name))
            return colour;
    return std::nullopt;
}

// Each outline is drawn around the origin and reaches roughly a tenth of a unit, since the tattoo
// step scales and places it from there. An id without a shape gives nullopt.
std::optional<QPainterPath> LookDressing::shapePath(const QString& id)
{
    QPainterPath p;
    // addPolygon leaves the outline open, so the subpath is closed by hand.
    auto polygon = [&p](std::initializer_list<QPointF> points) {
        QPolygonF poly(points);
        p.addPolygon(poly);
        p.closeSubpath();
    };
    auto oval = [](QRectF r) {
        QPainterPath e;
        e.addEllipse(r);
        return e;
    };
    if (id == QLatin1String("kalp")) {
        p.moveTo(0, -0.07);
        p.cubicTo(-0.04, -0.04, -0.07, -0.02, -0.07, 0.02);
        p.cubicTo(-0.07, 0.06, -0.02, 0.07, 0, 0.03);
        p.cubicTo(0.02, 0.07, 0.07, 0.06, 0.07, 0.02);
        p.cubicTo(0.07, -0.02, 0.04, -0.04, 0, -0.07);
        p.closeSubpath();
    } else if (id == QLatin1String("yildiz")) {
        QPolygonF star;
        // Ten corners 36 degrees apart, starting straight up, alternate between radius 0.08 and
        // 0.035; the even ones are the star's five points.
        for (int i = 0; i < 10; ++i) {
            const double a = kPiD / 2 + i * kPiD / 5;
            const double r = i % 2 == 0 ? 0.08 : 0.035;
            star << QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.addPolygon(star);
        p.closeSubpath();
    } else if (id == QLatin1String("simsek")) {
        polygon({{0.02, 0.09}, {-0.05, -0.01}, {0, -0.01}, {-0.03, -0.09}, {0.05, 0.02}, {0, 0.02}});
    } else if (id == QLatin1String("ay")) {
        // A clean crescent: the inner disc taken out of the outer one.
        p = oval(QRectF(-0.08, -0.08, 0.16, 0.16)).subtracted(oval(QRectF(-0.035, -0.06, 0.13, 0.13)));
    } else if (id == QLatin1String("cicek")) {
        // These are corners of the 0.07 squares around the petals, not centres. The first one puts
        // its petal's centre at (0, 0.045); the others lie on the same circle, 72 degrees apart.
        const QPointF origins[] = {{-0.035, 0.01}, {-0.0777975, -0.0210942}, {-0.0614503, -0.0714058},
                                   {-0.0085497, -0.0714058}, {0.0077975, -0.0210942}};
        p = oval(QRectF(-0.03, -0.03, 0.06, 0.06));
        // The ovals are united rather than added, because overlaps would become holes under
        // QPainterPath's default odd-even fill.
        for (const QPointF& o : origins)
            p = p.united(oval(QRectF(o, QSizeF(0.07, 0.07))));
    } else if (id == QLatin1String("ates")) {
        p.moveTo(0, -0.085);
        p.cubicTo(-0.09, -0.07, -0.07, 0.03, -0.01, 0.09);
        p.cubicTo(0.02, 0.05, 0, 0.02, 0.03, 0);
        p.cubicTo(0.05, 0.02, 0.06, 0.04, 0.05, 0.06);
        p.cubicTo(0.1, -0.02, 0.07, -0.08, 0, -0.085);
        p.closeSubpath();
    } else if (id == QLatin1String("nota")) {
        QPainterPath stem, flag;
        stem.addRect(QRectF(-0.005, -0.065, 0.017, 0.14));
        flag.addRoundedRect(QRectF(-0.005, 0.04, 0.07, 0.035), 0.012, 0.012);
        p = oval(QRectF(-0.07, -0.09, 0.075, 0.055)).united(stem).united(flag);
    } else if (id == QLatin1String("elmas")) {
        polygon({{0, -0.09}, {-0.08, 0.01}, {-0.045, 0.06}, {0.045, 0.06}, {0.08, 0.01}});
    } else if (id == QLatin1String("baris")) {
        // Drawn as centre lines and returned as the area of a 0.016 wide stroke, because a slab
        // needs an area to extrude.
        return Geo::stroke(0.016, [](QPainterPath& s) {
            s.addEllipse(QRectF(-0.07, -0.07, 0.14, 0.14));
            s.moveTo(0, 0.07);
            s.lineTo(0, -0.07);
            s.moveTo(0, 0);
            s.lineTo(-0.05, -0.05);
            s.moveTo(0, 0);
            s.lineTo(0.05, -0.05);
        });
    } else if (id == QLatin1String("papatya")) {
        p = oval(QRectF(-0.022, -0.022, 0.044, 0.044));
        // Eight copies of one petal, turned in steps of 45 degrees. The petal starts 0.012 from
        // the centre, inside the middle disc of radius 0.022, so the union is one connected shape.
        for (int k = 0; k < 8; ++k) {
            QTransform turn;
            turn.rotate(45.0 * k);
            p = p.united(turn.map(oval(QRectF(-0.018, 0.012, 0.036, 0.06))));
        }
    } else if (id == QLatin1String("tac")) {
        polygon({{-0.08, -0.05}, {-0.08, 0.03}, {-0.04, 0}, {0, 0.06}, {0.04, 0}, {0.08, 0.03}, {0.08, -0.05}});
    } else if (id == QLatin1String("gozyasi")) {
        p.moveTo(0, 0.06);
        p.cubicTo(-0.05, -0.01, -0.04, -0.05, 0, -0.05);
        p.cubicTo(0.04, -0.05, 0.05, -0.01, 0, 0.06);
        p.closeSubpath();
    } else {
        return std::nullopt;
    }
    return p;
}

// Lays two thin slabs, a dark backing and a coloured fill, on a badge node turned to face away
// from the chosen spot.
void LookDressing::tattoo(DressingKit& kit, const Look& look)
{
    const auto path = shapePath(look.tattoo);
    if (!path)
        return;
    const QString& spot = look.tattooSpot;
    scene::NodePtr parent = kit.N.extras;
    // None of these has a starting value, so each branch below has to set all of them.
    glm::vec3 at, toward;
    float size;
    // The arm spot needs a second arm container; without one the tattoo falls through to the last
    // branch.
    if (spot == QLatin1String("kol") && kit.N.armExtras.size() > 1) {
        const float armF = float(Look::factor(look.armSize, 0.55, 1.6));
        // The badge must clear the arm's surface, so its depth follows the arm's thickness: z is
        // 0.11 for "ince", 0.2 normally and 0.31 for "kasli".
        const float thick = look.arms == QLatin1String("ince") ? 0.55f : look.arms == QLatin1String("kasli") ? 1.55f : 1.0f;
        parent = kit.N.armExtras[1];
        at = {0.05f, -0.22f * armF + 0.04f, 0.2f * thick};
        toward = DressingKit::normalized({0.35f, 0, 0.94f});
        size = 1.55f;
    } else if (spot == QLatin1String("yanak")) {
        std::tie(at, toward) = kit.surf({0.6f, 0.1f, 0.8f}, 0.08f);
        size = 1.6f;
    } else if (spot == QLatin1String("gogus")) {
        std::tie(at, toward) = kit.surf({-0.52f, -0.12f, 0.85f}, 0.08f);
        size = 2.0f;
    } else {
        // Also the fallback for an unknown spot. The surface is an ellipsoid with these half-axes
        // around the centre given below; the factor 1.07 puts the badge 7 percent outside it.
        const glm::vec3 axes(0.74f, 0.56f, 0.62f);
        const glm::vec3 d = DressingKit::normalized({0.45f, 0.42f, 0.8f});
        at = glm::vec3(0.03f, -0.52f, 0.5f) + 1.07f * axes * d;
        // On an ellipsoid the normal is the direction divided by the axes, not the direction
        // itself; using d would tilt the badge off the surface.
        toward = DressingKit::normalized(d / axes);
        size = 2.4f;
    }
    auto badge = kit.node(parent, at);
    // The slabs are drawn in the x-y plane, so the badge's z axis is what has to point outwards.
    badge->setOrientation(DressingKit::rotation({0, 0, 1}, toward));
    // z is left unscaled, so a larger tattoo grows neither thicker nor further apart in its two
    // layers.
    badge->scale = {size, size, 1};
    // The same outline 1.22 times as large, in ink, shows as a rim: a corner 0.08 out reaches
    // about 0.098.
    auto outline = kit.geo(Geo::slab(Geo::scaled(*path, 1.22, 0, 0), 0.006, 0.001), DressingKit::ink, badge, glm::vec3(0),
                           0.1, 0.55);
    outline->renderingOrder = 66;
    // Lies 0.004 in front of the backing and has the higher rendering order, so the two faces do
    // not compete.
    auto fill = kit.geo(Geo::slab(*path, 0.006, 0.001), tattooColour(look.tattoo).value_or(DressingKit::ink), badge,
                        {0, 0, 0.004f}, 0.2, 0.55);
    fill->renderingOrder = 67;
    outline->geometry->firstMaterial()->transparency = 0.94f;
    fill->geometry->firstMaterial()->transparency = 0.94f;
}

// ---- costumes --------------------------------------------------------------

namespace {

void witch(DressingKit& kit)
{
    const QColor hatColour = DK::rgb(0.17, 0.1, 0.27);
    const glm::vec3 t = kit.top();
    // Brim, cone, band and buckle share this node, so the tilt below moves the hat as one piece.
    auto hat = kit.node(kit.N.extras, {t.x + 0.05f, t.y - 0.12f, t.z + 0.02f});
    hat->setEulerAngles({-0.1f, 0.2f, -0.16f});
    kit.geo(Geo::lathe(DressingKit::profile({{0.5, -0.005}, {0.85, -0.02}, {1.05, 0}, {1.1, 0.035}, {1.05, 0.05}, {0.85, 0.03}, {0.56, 0.04}}),
                       64),
            hatColour, hat, glm::vec3(0), 0.3, 0.35, true);
    // Starts at (0.56, 0.04), the brim's last point, so the two meshes meet without a gap.
    const auto cone = DressingKit::profile({{0.56, 0.04}, {0.54, 0.2}, {0.47, 0.42}, {0.37, 0.62}, {0.27, 0.8}, {0.17, 0.97}, {0.09, 1.12},
                              {0.04, 1.22}, {0, 1.27}});
    kit.geo(Geo::lathe(cone, 64, 0, 2 * kPiD,
                       [cone](float, int row, const glm::vec3& p) {
                           // Bends the tip over. The height is read from the profile by row, so
                           // the lathe's rows must match its points. Up to 0.55 nothing moves,
                           // which keeps the band and brim in place; at the tip h is 0.72, moving
                           // it by about -0.29 in x and -0.06 in y.
                           const float h = std::max(float(cone[std::size_t(row)].y()) - 0.55f, 0.0f);
                           return p + glm::vec3(-0.55f * h * h, -0.12f * h * h, 0);
                       }),
            hatColour, hat, glm::vec3(0), 0.3, 0.35, true);
    // The radii are about 0.005 wider than the cone's at the same heights, so the band lies just
    // outside it.
    kit.geo(Geo::lathe(DressingKit::profile({{0.565, 0.05}, {0.575, 0.08}, {0.565, 0.17}, {0.545, 0.2}}), 64), DK::rgb(1, 0.55, 0.14), hat,
            glm::vec3(0), 0.5, 0.55);
    auto buckle = kit.metal(Geo::slab(Geo::ring(Geo::roundRect(0.17, 0.13, 0.025), Geo::roundRect(0.1, 0.07, 0.015)), 0.03, 0.008),
                            DK::rgb(1, 0.84, 0.35), hat, {0, 0.125f, 0.58f});
    buckle->setEulerAngles({-0.06f, 0, 0});
}

void pumpkin(DressingKit& kit)
{
    const glm::vec3 t = kit.top();
    auto head = kit.node(kit.N.extras, {t.x, t.y + 0.18f, t.z + 0.05f});
    head->setEulerAngles({0.05f, 0.15f, -0.08f});
    head->scale = glm::vec3(1.35f);
    std::vector<QPointF> profile;
    // Half a turn from pole to pole: the radius is 0 at both ends, which closes the body, and the
    // height runs from -0.32 to 0.32. The 28 steps are repeated as the divisor in the shape
    // function below and must match it.
    for (int k = 0; k <= 28; ++k) {
        const double a = double(k) / 28 * kPiD;
        profile.emplace_back(0.42 * std::sin(a), -0.32 * std::cos(a));
    }
    auto body = kit.geo(Geo::lathe(profile, 96, 0, 2 * kPiD,
                                   [](float angle, int row, const glm::vec3& p) {
                                       // The absolute sine of four times the angle gives eight
                                       // ribs. Grooves sink to 0.9 of the radius, and the exponent
                                       // below 1 keeps them narrow.
                                       const float f = 0.9f + 0.1f * std::pow(std::abs(std::sin(4 * angle)), 0.55f);
                                       const float g = float(row) / 28;
                                       // The upper 15 percent of the rows are pressed down, by up
                                       // to 0.075 at the pole, to make the hollow around the stem.
                                       const float dy = g > 0.85f ? (g - 0.85f) * 0.5f : 0.0f;
                                       return glm::vec3(p.x * f, p.y - dy, p.z * f);
                                   }),
                        DK::rgb(1, 0.5, 0.1), head, glm::vec3(0), 0.55, 0.6);
    body->geometry->firstMaterial()->multiplyImage = Geo::noiseImage(Qt::white, 0.05f, false);
    const auto stem = Geo::curve(8, [](float s) { return glm::vec3(0.06f * s * s, 0.29f + 0.14f * s, -0.02f * s); });
    // One radius for each of the curve's eight samples, thinning from 0.05 to 0.029; both counts
    // must change together.
    std::vector<float> radii;
    for (int i = 0; i < 8; ++i)
        radii.push_back(0.05f - 0.003f * float(i));
    kit.geo(Geo::tube(stem, radii, 12), DK::rgb(0.36, 0.42, 0.16), head, glm::vec3(0), 0.2, 0.55);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.cubicTo(0.06, 0.1, 0.17, 0.1, 0.22, 0.02);
    leaf.cubicTo(0.16, -0.06, 0.06, -0.06, 0, 0);
    leaf.closeSubpath();
    kit.geo(Geo::slab(leaf, 0.012, 0.004), DK::rgb(0.3, 0.6, 0.25), head, {0.04f, 0.33f, 0}, 0.3, 0.55)
        ->setEulerAngles({-0.5f, 0.4f, 0.3f});
    QPainterPath face;
    for (double s : {-1.0, 1.0}) {
        face.moveTo(0.16 * s, 0.02);
        face.lineTo(0.05 * s, 0.02);
        face.lineTo(0.105 * s, 0.11);
        face.closeSubpath();
    }
    face.moveTo(-0.2, -0.07);
    // Seven points from x = -0.15 to 0.15 alternate between -0.13 and -0.08 and cut the teeth into
    // the mouth's upper edge; the curve after them closes it from below.
    for (int k = 0; k <= 6; ++k)
        face.lineTo(-0.15 + 0.05 * k, k % 2 == 0 ? -0.13 : -0.08);
    face.lineTo(0.2, -0.07);
    face.cubicTo(0.1, -0.2, -0.1, -0.2, -0.2, -0.07);
    face.closeSubpath();
    // The body's front lies in a groove at 0.42 × 0.9 = 0.378, so a depth of 0.385 sets the face
    // just in front of it.
    auto carved = kit.geo(Geo::slab(face, 0.03, 0.008), DK::rgb(0.5, 0.17, 0.02), head, {0, 0, 0.385f}, 0, 0.55);
    carved->geometry->firstMaterial()->emission = DK::rgb(1, 0.78, 0.25);
}

void vampire(DressingKit& kit)
{
    const QColor black = DK::rgb(0.06, 0.06, 0.06), red = DK::rgb(0.72, 0.06, 0.14);
    auto cape = kit.node(kit.N.extras, {0, -0.08f, -0.02f});
    const auto P = DressingKit::profile({{0.98, -0.05}, {1.02, 0.2}, {1.1, 0.45}, {1.22, 0.7}, {1.3, 0.85}});
    // The black outside is the red lining's profile made 2.5 percent wider; with equal radii the
    // two sheets would coincide and flicker.
    std::vector<QPointF> wider;
    for (const QPointF& p : P)
        wider.emplace_back(p.x() * 1.025, p.y());
    // The arc runs from about 194 to 346 degrees, centred on 270, and leaves the cape open on the
    // other side. An open sheet shows both faces, hence the double-sided parts.
    const double from = 3.392920065876977, to = 6.031857894892402;
    kit.geo(Geo::lathe(wider, 48, from, to), black, cape, glm::vec3(0), 0.3, 0.55, true);
    kit.geo(Geo::lathe(P, 48, from, to), red, cape, glm::vec3(0), 0.85, 0.75, true)->renderingOrder = 71;
    // The lower cape covers a slightly wider arc, about 184 to 356 degrees, and the sine lifts and
    // lowers it by 0.03 for soft folds.
    kit.geo(Geo::lathe(DressingKit::profile({{1.25, -1.1}, {1.16, -0.6}, {1.08, -0.2}, {1, 0}}), 48, 3.204424506661589, 6.220353454107791,
                       [](float angle, int, const glm::vec3& p) { return p + glm::vec3(0, 0.03f * std::sin(9 * angle), 0); }),
            black, cape, glm::vec3(0), 0.35, 0.55, true);
    for (float s : {-1.0f, 1.0f}) {
        auto fang = kit.geo(Geometry::cone(0, 0.026f, 0.08f), DressingKit::white, kit.N.extras, {0.065f * s + 0.02f, -0.07f, 1.16f},
                            0.8, 0.55);
        // Half a turn about x makes the cone's tip point down.
        fang->setEulerAngles({float(kPiD), 0, 0});
        fang->renderingOrder = 75;
    }
    // A cylinder stands along y; a quarter turn about x makes its flat side face forward. The
    // gem's centre lies 0.025 further out, so it stands proud of the disc.
    kit.metal(Geometry::cylinder(0.085f, 0.03f), DressingKit::gold, kit.N.extras, {0.03f, -0.3f, 1.13f})
        ->setEulerAngles({float(kPiD / 2), 0, 0});
    auto gem = kit.geo(kit.sphere(0.05), red, kit.N.extras, {0.03f, -0.3f, 1.155f}, 1, 0.95);
    gem->scale = {1, 1, 0.55f};
    gem->renderingOrder = 76;
}

void ghost(DressingKit& kit)
{
    auto g = kit.node(kit.N.extras, {-1.02f, 0.92f, 0.45f});
    g->scale = glm::vec3(1.25f);
    const QColor white = DK::rgb(0.98, 0.98, 0.98);
    auto body = kit.geo(Geo::lathe(DressingKit::profile({{0, 0.3}, {0.1, 0.29}, {0.18, 0.25}, {0.23, 0.17}, {0.25, 0.05}, {0.26, -0.08},
                                           {0.28, -0.18}, {0.3, -0.24}}),
                                   64, 0, 2 * kPiD,
                                   [](float angle, int row, const glm::vec3& p) {
                                       // Only the last two of the eight profile rows are waved,
                                       // giving a hem with six waves; adding a profile point means
                                       // moving this limit.
                                       return row < 6 ? p : p + glm::vec3(0, 0.045f * std::sin(6 * angle), 0);
                                   }),
                        white, g, glm::vec3(0), 0.5, 0.55, true);
    auto bm = body->geometry->firstMaterial();
    QColor glow = DK::rgb(0.75, 0.82, 1);
    glow.setAlphaF(0.25f);
    bm->emission = glow;
    bm->transparency = 0.97f;
    for (float s : {-1.0f, 1.0f}) {
        kit.geo(kit.sphere(0.035), MonsterScene::dark, g, {0.075f * s, 0.1f, 0.21f}, 0.8, 0.55)->scale = {1, 1.35f, 0.6f};
        auto blush = kit.geo(kit.sphere(0.03), MonsterScene::pink, g, {0.13f * s, 0.03f, 0.2f}, 0, 0.55);
        blush->scale = {1.3f, 0.7f, 0.4f};
        blush->geometry->firstMaterial()->transparency = 0.6f;
        kit.geo(kit.sphere(0.06), white, g, {0.25f * s, -0.02f, 0.05f}, 0.5, 0.55)->scale = {1.4f, 0.8f, 0.8f};
    }
    kit.geo(kit.sphere(0.03), MonsterScene::dark, g, {0, 0, 0.215f}, 0.6, 0.55)->scale = {1, 1.3f, 0.5f};
    // Runs after the node is placed, because the swing takes the present pose as its rest: a bob
    // of 0.07 with a slight roll, repeating every 2.8 seconds without a pause.
    g->runAction(swing(g->position, g->eulerAngles(), {0, 0.07f, 0}, {0, 0, 0.12f}, 1.4, 0));
}

// Wraps one bandage around the body. y is the band's height on a unit sphere, tilt and roll turn
// its ring, and each direction is then projected onto the monster's real surface.
void band(DressingKit& kit, const QColor& linen, float y, float tilt, float roll, float width)
{
    const glm::quat q = glm::angleAxis(tilt, glm::vec3(0, 0, 1)) * glm::angleAxis(roll, glm::vec3(1, 0, 0));
    std::vector<std::vector<glm::vec3>> rows;
    // The edges lie 0.085 outside the skin and the middle 0.11, so the strip is slightly rounded.
    const std::pair<float, float> levels[] = {{y - width / 2, 0.085f}, {y, 0.11f}, {y + width / 2, 0.085f}};
    for (const auto& [level, ext] : levels) {
        // Keeps the level short of the poles, where the ring would shrink to a point and, beyond
        // 1, the square root would fail. rho keeps each direction at unit length: a level of 0.6
        // gives 0.8.
        const float h = std::clamp(level, -0.98f, 0.98f);
        const float rho = std::sqrt(1 - h * h);
        std::vector<glm::vec3> row;
        // The 96 points stop one step short of a full turn; the grid's wrap flag joins the last to
        // the first.
        for (int j = 0; j < 96; ++j) {
            const float a = float(j) / 96 * 2 * float(kPiD);
            // Uses skin rather than surf so that the band passes over the belly's bulge instead of
            // sinking into it.
            row.push_back(kit.skin(q * glm::vec3(std::cos(a) * rho, h, std::sin(a) * rho), ext));
        }
        rows.push_back(std::move(row));
    }
    const glm::vec3 C = kit.C;
    // Gives the grid the direction away from the body's centre at each point.
    auto mesh = Geo::grid(rows, [C](int, int, const glm::vec3& p) { return p - C; }, true);
    auto m = scene::Material::make();
    m->setDiffuse(Geo::noiseImage(linen, 0.08f, true));
    m->lightingModel = scene::LightingModel::Blinn;
    m->specular = QColor::fromRgbF(1, 1, 1, 0.12f);
    m->shininess = 0.2f;
    m->doubleSided = true;
    mesh->setMaterials({m});
    // The mesh already holds absolute positions, so its node stays at the origin.
    auto n = kit.node(kit.N.extras, glm::vec3(0), 64);
    n->geometry = mesh;
}

void mummy(DressingKit& kit)
{
    const QColor linen = DK::rgb(0.93, 0.89, 0.79);
    band(kit, linen, 0.8f, 0.12f, -0.05f, 0.13f);
    band(kit, linen, 0.06f, 0.55f, 0.1f, 0.11f);
    band(kit, linen, -0.22f, -0.14f, 0.05f, 0.12f);
    band(kit, linen, -0.47f, 0.1f, -0.04f, 0.13f);
    band(kit, linen, -0.72f, -0.08f, 0.06f, 0.12f);
    QPainterPath end;
    // The strip hangs down from y = 0, so the turn below pivots about its attached upper end.
    end.addRoundedRect(QRectF(-0.045, -0.32, 0.09, 0.32), 0.02, 0.02);
    auto loose = kit.geo(Geo::slab(end, 0.01, 0.003), linen, kit.N.extras, kit.surf({0.8f, -0.2f, 0.5f}, 0.12f).first, 0.1, 0.55);
    loose->setEulerAngles({0, 0.7f, 0.18f});
    // Replaces the plain colour with the bands' striped linen, so the loose end matches them.
    loose->geometry->firstMaterial()->setDiffuse(Geo::noiseImage(linen, 0.08f, true));
}

void batWings(DressingKit& kit)
{
    const QColor membrane = DK::rgb(0.2, 0.11, 0.28), bone = DK::rgb(0.12, 0.06, 0.17);
    QPainterPath wing;
    wing.moveTo(0, 0.08);
    wing.cubicTo(0.3, 0.4, 0.7, 0.62, 0.95, 0.55);
    wing.cubicTo(0.93, 0.35, 0.92, 0.15, 0.82, 0.05);
    wing.cubicTo(0.72, 0.12, 0.6, 0.08, 0.52, -0.05);
    wing.cubicTo(0.44, 0.02, 0.32, -0.04, 0.24, -0.18);
    wing.cubicTo(0.17, -0.1, 0.08, -0.1, 0, -0.2);
    wing.closeSubpath();
    // The same corners as in the wing outline above, so the bones end at its points; move them
    // together.
    const glm::vec3 tips[] = {{0.95f, 0.55f, 0.012f}, {0.82f, 0.05f, 0.012f}, {0.52f, -0.05f, 0.012f}, {0.24f, -0.18f, 0.012f}};
    for (float s : {-1.0f, 1.0f}) {
        auto holder = kit.node(kit.N.extras, {0.6f * s, 0.3f, -0.55f});
        // The negative x scale mirrors the one outline for the other side; the position and the
        // turn about y change sign with it.
        holder->scale = {1.15f * s, 1.15f, 1.15f};
        holder->setEulerAngles({0.1f, 0.35f * s, 0});
        kit.geo(Geo::slab(wing, 0.02, 0.008), membrane, holder, glm::vec3(0), 0.35, 0.4, true)->renderingOrder = 2;
        for (const glm::vec3& T : tips) {
            // The sine arches the bone and is zero at both ends, so the bone runs from (0, 0.05)
            // exactly to its tip.
            const auto line = Geo::curve(8, [T](float t) {
                return glm::vec3(T.x * t, (T.y - 0.05f) * t + 0.05f + 0.05f * std::sin(float(kPiD) * t), 0.012f + (T.z - 0.012f) * t);
            });
            std::vector<float> radii;
            for (int i = 0; i < 8; ++i)
                radii.push_back(0.02f - 0.0018f * float(i));
            // The mirrored wing turns its faces inside out: both sides drawn.
            kit.geo(Geo::tube(line, radii, 10), bone, holder, glm::vec3(0), 0.3, 0.55, s < 0)->renderingOrder = 3;
        }
        // The turn's sign follows the side, so the wings beat as mirror images: 1.1 seconds of
        // movement, then 0.8 at rest. It comes after the angles are set, since those are the rest
        // pose.
        holder->runAction(swing(holder->position, holder->eulerAngles(), glm::vec3(0), {0, 0.3f * s, 0}, 0.55, 0.8));
    }
}

} // namespace

// At most one costume is built; "yok" and unknown ids leave the monster without one.
void LookDressing::costume(DressingKit& kit, const Look& look)
{
    const QString& id = look.costume;
    if (id == QLatin1String("cadi"))
        witch(kit);
    else if (id == QLatin1String("balkabagi"))
        pumpkin(kit);
    else if (id == QLatin1String("vampir"))
        vampire(kit);
    else if (id == QLatin1String("hayalet"))
        ghost(kit);
    else if (id == QLatin1String("mumya"))
        mummy(kit);
    else if (id == QLatin1String("yarasa"))
        batWings(kit);
}
