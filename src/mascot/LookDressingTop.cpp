// The last steps of the dressing: hats and necklaces.
#include "mascot/Geo.h"
#include "mascot/LookDressing.h"
#include "mascot/MonsterScene.h"

#include <QFont>

#include <algorithm>
#include <cmath>

using scene::Geometry;
using DK = DressingKit;
// Builds the hat and the necklace named by a look's ids and hangs them under `kit.N.extras`. `hat`
// and `necklace` compare the id with fixed strings and build the matching piece; hats have a
// builder function each, necklaces are built in the branches. The kit is the only shared state:
// hats take their place from `kit.top()`, while cloth and necklaces take their points from
// `kit.skin()`, so the kit must already know the body's shape. Cloth and necklace parts also carry
// explicit rendering orders, rising from the lower layer to the one on top of it.
constexpr double kPiD = DressingKit::kPiD;

namespace {

// A cloth panel wrapped around the body over a band of heights and angles,
// with hems along its edges; returns the panel.
scene::NodePtr garment(DressingKit& kit, float hLow, float hHigh, float aLow, float aHigh, float ext, const QColor& colour,
                       const QImage& texture, int rows, int cols, double spec)
{
    // Holds rows + 1 lines of cols + 1 points, both edges included. `rows` and `cols` are divisors
    // below, so both must be at least 1.
    std::vector<std::vector<glm::vec3>> grid;
    for (int i = 0; i <= rows; ++i) {
        // The height is a y on the unit sphere. Stopping at 0.98 keeps the ring radius `rho` at
        // about 0.2 or more, so a row never shrinks to a point at a pole and the square root never
        // sees a negative number.
        const float y = std::clamp(hLow + float(i) * (hHigh - hLow) / float(rows), -0.98f, 0.98f);
        const float rho = std::sqrt(1 - y * y);
        std::vector<glm::vec3> row;
        for (int j = 0; j <= cols; ++j) {
            const float angle = aLow + float(j) * (aHigh - aLow) / float(cols);
            row.push_back(kit.skin({std::cos(angle) * rho, y, std::sin(angle) * rho}, ext));
        }
        grid.push_back(std::move(row));
    }
    const glm::vec3 C = kit.C;
    // Shared last step for the panel and its hems: one material, one node under the extras. The
    // material is set before `g` is moved into the node, since `g` can't be used afterwards.
    auto finish = [&](scene::GeometryPtr g, bool doubleSided, const QColor& c, int order) {
        auto m = scene::Material::make();
        m->setDiffuse(c);
        m->specular = QColor::fromRgbF(1, 1, 1, float(spec));
        m->shininess = 0.25f;
        m->doubleSided = doubleSided;
        if (!texture.isNull())
            m->setDiffuse(texture);
        m->lightingModel = scene::LightingModel::Lambert;
        g->setMaterials({m});
        auto n = kit.node(kit.N.extras, glm::vec3(0), order);
        n->geometry = std::move(g);
        return n;
    };
    auto panel = finish(Geo::grid(grid, [C](int, int, const glm::vec3& p) { return p - C; }, false), true, colour, 64);
    // Hems are the cloth colour taken 12 % toward black, and their order 65 puts them above the
    // panel's 64.
    const QColor trim = MonsterScene::blend(colour, 0.12, DressingKit::black);
    std::vector<std::vector<glm::vec3>> hems{grid.front(), grid.back()};
    // The limit is a full turn less about 0.01. A panel that closes on itself, like the headband
    // from 0 to 6.283185, has its first and last columns in the same place and gets only the top
    // and bottom hems; a narrower one also gets a hem down each side.
    if (aHigh - aLow < 6.2731848f) {
        std::vector<glm::vec3> first, last;
        for (const auto& row : grid) {
            first.push_back(row.front());
            last.push_back(row.back());
        }
        hems.push_back(first);
        hems.push_back(last);
    }
    for (const auto& line : hems)
        finish(Geo::tube(line, std::vector<float>(line.size(), 0.026f), 12), false, trim, 65);
    return panel;
}

void fedora(DressingKit& kit)
{
    const QColor felt = DK::rgb(0.33, 0.25, 0.19);
    const glm::vec3 t = kit.top();
    auto hat = kit.node(kit.N.extras, {t.x + 0.02f, t.y - 0.12f, t.z});
    hat->setEulerAngles({-0.1f, 0.25f, 0.1f});
    // The profile runs out along the underside to radius 1.01 and back over the top to 0.57, which
    // gives the brim its thickness. The cosine squared lifts it by 0.05 at angles 0 and pi and by
    // nothing at the quarter turns between.
    kit.geo(Geo::lathe(DressingKit::profile({{0.52, -0.005}, {0.82, -0.01}, {0.98, 0.03}, {1.01, 0.06}, {0.97, 0.06}, {0.82, 0.03}, {0.57, 0.04}}),
                       72, 0, 2 * kPiD,
                       [](float angle, int, const glm::vec3& p) {
                           const float c = std::cos(angle);
                           return p + glm::vec3(0, 0.05f * c * c, 0);
                       }),
            felt, hat, glm::vec3(0), 0.12, 0.25, true);
    // Starts at (0.57, 0.04), the point where the brim's profile ends, so the two meet. Rows 0 to
    // 2 stay as they are to keep that joint and the sides round; from row 3 up the felt sinks into
    // a crease along x = 0, 0.09 deep there and about 0.033 at x = 0.18.
    kit.geo(Geo::lathe(DressingKit::profile({{0.57, 0.04}, {0.575, 0.2}, {0.55, 0.36}, {0.48, 0.46}, {0.33, 0.5}, {0.15, 0.5}, {0, 0.48}}), 72,
                       0, 2 * kPiD,
                       [](float, int row, const glm::vec3& p) {
                           if (row < 3)
                               return p;
                           return p - glm::vec3(0, 0.09f * std::exp(-(p.x / 0.18f) * (p.x / 0.18f)), 0);
                       }),
            felt, hat, glm::vec3(0), 0.12, 0.25, true);
    // The ribbon's radii, 0.575 to 0.585, lie just outside the crown at the same heights, so the
    // felt doesn't cover it.
    kit.geo(Geo::lathe(DressingKit::profile({{0.58, 0.05}, {0.585, 0.08}, {0.585, 0.15}, {0.575, 0.17}}), 72), DK::rgb(0.08, 0.08, 0.08), hat,
            glm::vec3(0), 0.5, 0.6);
}

void cap(DressingKit& kit)
{
    const QColor red = DK::rgb(0.86, 0.16, 0.22);
    const glm::vec3 t = kit.top();
    auto hat = kit.node(kit.N.extras, {t.x, t.y - 0.24f, t.z});
    hat->setEulerAngles({-0.12f, 0, 0.06f});
    std::vector<QPointF> dome;
    for (int k = 0; k <= 14; ++k) {
        // A quarter ellipse from the rim at (0.72, 0) for k = 0 to the axis at height 0.5 for k =
        // 14.
        const double a = double(k) / 14 * kPiD / 2;
        dome.emplace_back(0.72 * std::cos(a), 0.5 * std::sin(a));
    }
    kit.geo(Geo::lathe(dome, 72), red, hat, glm::vec3(0), 0.3, 0.4, true);
    const QColor seam = MonsterScene::blend(red, 0.35, DressingKit::black);
    for (int k = 0; k < 6; ++k) {
        const float phi = float(k) / 6 * 2 * float(kPiD);
        const auto line = Geo::curve(12, [phi](float s) {
            const float a = s * float(kPiD) / 2;
            // The same ellipse as the dome but 0.002 larger, so that the thin tube shows on the
            // surface. The six seams are 60 degrees apart and all end at the crown's tip, under
            // the flattened button added next.
            return glm::vec3(0.722f * std::cos(a) * std::cos(phi), 0.502f * std::sin(a), 0.722f * std::cos(a) * std::sin(phi));
        });
        kit.geo(Geo::tube(line, std::vector<float>(12, 0.006f), 8), seam, hat, glm::vec3(0), 0.2, 0.55);
    }
    kit.geo(kit.sphere(0.05), red, hat, {0, 0.5f, 0}, 0.4, 0.55)->scale = {1, 0.5f, 1};
    QPainterPath visor;
    visor.moveTo(-0.55, 0);
    visor.cubicTo(-0.45, 0.55, 0.45, 0.55, 0.55, 0);
    visor.closeSubpath();
    // The visor sits at negative z and the strap at positive z, the side where necklaces lie on
    // the chest: the cap is worn back to front.
    kit.geo(Geo::slab(visor, 0.035, 0.012), MonsterScene::blend(red, 0.15, DressingKit::black), hat, {0, 0.02f, -0.66f}, 0.3, 0.55)
        ->setEulerAngles({float(kPiD / 2 + 0.15), float(kPiD), 0});
    QPainterPath strap;
    strap.moveTo(-0.14, 0);
    strap.cubicTo(-0.12, 0.22, 0.12, 0.22, 0.14, 0);
    strap.closeSubpath();
    kit.geo(Geo::slab(strap, 0.02, 0.006), MonsterScene::blend(kit.darkBody, 0.4, DressingKit::black), hat, {0, 0, 0.715f}, 0.1,
            0.55)
        ->renderingOrder = 71;
}

void beret(DressingKit& kit)
{
    const QColor colour = DK::rgb(0.92, 0.66, 0.2);
    const QImage knit = Geo::noiseImage(colour, 0.1f, true);
    const glm::vec3 t = kit.top();
    auto hat = kit.node(kit.N.extras, {t.x, t.y - 0.3f, t.z});
    hat->setEulerAngles({-0.08f, 0, -0.05f});
    std::vector<QPointF> crown;
    for (int k = 0; k <= 16; ++k) {
        const double a = double(k) / 16 * kPiD / 2;
        // The first factor draws the outline in a little more with each step, down to 0.92 at k =
        // 16, so the crown is slightly slimmer than a true ellipse. Heights run from 0.12 to 0.72.
        crown.emplace_back((1 - 0.005 * k) * 0.76 * std::cos(a), 0.6 * std::sin(a) + 0.12);
    }
    auto c = kit.geo(Geo::lathe(crown, 72), colour, hat, glm::vec3(0), 0.08, 0.2, true);
    // The band covers heights -0.02 to 0.17 and so hides the crown's lower edge at 0.12.
    auto b = kit.geo(Geo::lathe(DressingKit::profile({{0.75, -0.02}, {0.8, 0.02}, {0.81, 0.1}, {0.79, 0.16}, {0.75, 0.17}}), 96, 0, 2 * kPiD,
                                [](float angle, int, const glm::vec3& p) {
                                    const float k = 1 + 0.012f * std::sin(48 * angle);
                                    return glm::vec3(p.x * k, p.y, p.z * k);
                                }),
                     colour, hat, glm::vec3(0), 0.08, 0.55, true);
    // Without a noise image both parts keep the plain colour they were built with.
    if (!knit.isNull()) {
        c->geometry->firstMaterial()->setDiffuse(knit);
        b->geometry->firstMaterial()->setDiffuse(knit);
    }
}

void headband(DressingKit& kit)
{
    const QColor colour = DK::rgb(0.95, 0.45, 0.3);
    garment(kit, 0.7f, 0.8f, 0, 6.283185f, 0.17f, colour, Geo::noiseImage(colour, 0.08f, true), 3, 96, 0.2);
    // A unit direction at height 0.75, the middle of the band's 0.7 to 0.8. If the band moves,
    // this must move with it.
    auto flower = kit.node(kit.N.extras, kit.skin({0.6213366f, 0.75f, 0.2268056f}, 0.16f));
    // Turns the flower's z axis away from the body's centre, so petals laid out in its xy plane
    // lie flat against the band. It reads the position set when the node was made.
    flower->setOrientation(DressingKit::rotation({0, 0, 1}, DressingKit::normalized(flower->position - kit.C)));
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 0.125f * 2 * float(kPiD);
        auto petal = kit.geo(kit.sphere(0.05), DressingKit::white, flower, {0.07f * std::cos(a), 0.07f * std::sin(a), 0}, 0.3, 0.55);
        petal->scale = {1.4f, 0.7f, 0.35f};
        // Turning each petal by its own angle points its long axis, the x scaled by 1.4, away from
        // the flower's middle.
        petal->setOrientation(glm::angleAxis(a, glm::vec3(0, 0, 1)));
    }
    kit.geo(kit.sphere(0.04), DK::rgb(1, 0.8, 0.2), flower, {0, 0, 0.015f}, 0.4, 0.55)->scale = {1, 1, 0.6f};
}

// n points of a U over the chest, lying on the body or the belly's bulge.
std::vector<glm::vec3> necklaceCurve(const DressingKit& kit, int n, float w, float topY, float mid, float ext)
{
    return Geo::curve(n, [&](float t) {
        const float u = 2 * t - 1;
        // `u` runs from -1 to 1 across the chest. The height is `topY` at both ends and `mid` at
        // the centre: with 0.42 and -0.62, u = 0.5 gives 0.42 - 0.75 * 1.04 = -0.36. These are
        // scene heights, so the next line converts them to the body's own scale through `C.y` and
        // `R.y`.
        const float y = topY - (1 - u * u) * (topY - mid);
        return kit.skin({w * u, (y - kit.C.y) / kit.R.y, 0.95f - 0.35f * std::abs(u)}, ext);
    });
}

void cord(DressingKit& kit, const std::vector<glm::vec3>& line, float radius, const QColor& colour, double spec)
{
    kit.geo(Geo::tube(line, std::vector<float>(line.size(), radius), 8), colour, kit.N.extras, glm::vec3(0), spec, 0.55)
        ->renderingOrder = 74;
}

} // namespace

// An id that matches none of these, the empty one included, adds nothing. Nothing is removed here
// either, so a second call would add a second hat.
void LookDressing::hat(DressingKit& kit, const Look& look)
{
    const QString& id = look.hat;
    if (id == QLatin1String("fotr"))
        fedora(kit);
    else if (id == QLatin1String("kep"))
        cap(kit);
    else if (id == QLatin1String("bere"))
        beret(kit);
    else if (id == QLatin1String("bandana"))
        headband(kit);
}

void LookDressing::necklace(DressingKit& kit, const Look& look)
{
    const QString& id = look.necklace;
    const auto& X = kit.N.extras;
    if (id == QLatin1String("boncuk")) {
        const QColor beads[] = {DK::rgb(0.95, 0.55, 0.15), DK::rgb(0.15, 0.65, 0.62), DK::rgb(0.98, 0.82, 0.25), DK::rgb(0.85, 0.25, 0.3),
                                DK::rgb(0.55, 0.36, 0.22)};
        const auto line = necklaceCurve(kit, 26, 0.74f, 0.42f, -0.62f, 0.24f);
        cord(kit, line, 0.008f, DK::rgb(0.4, 0.28, 0.18), 0.1);
        // Leaves two points bare at each end, so 26 points carry 22 beads. The size is cast to int
        // first, because an unsigned subtraction would wrap on a very short line. Sizes repeat
        // every 3 beads and colours every 5.
        for (int i = 2; i <= int(line.size()) - 3; ++i)
            kit.geo(kit.sphere(i % 3 == 0 ? 0.052 : 0.04), beads[i % 5], X, line[std::size_t(i)], 0.7, 0.7)->renderingOrder = 75;
        auto drop = kit.geo(kit.sphere(0.085), beads[4], X, line[13] + glm::vec3(0, -0.1f, 0.03f), 0.5, 0.55);
        drop->scale = {1, 1.2f, 1};
        drop->renderingOrder = 76;
    } else if (id == QLatin1String("baris")) {
        const auto line = necklaceCurve(kit, 20, 0.6f, 0.38f, -0.3f, 0.22f);
        cord(kit, line, 0.01f, DK::rgb(0.35, 0.22, 0.13), 0.15);
        // The diagonals end at 0.071 on both axes, which is 0.1 from the centre, so they just
        // reach the ring. Each `moveTo` starts a separate stroke.
        const QPainterPath sign = Geo::stroke(0.022, [](QPainterPath& s) {
            s.addEllipse(QRectF(-0.1, -0.1, 0.2, 0.2));
            s.moveTo(0, 0.1);
            s.lineTo(0, -0.1);
            s.moveTo(0, 0);
            s.lineTo(-0.071, -0.071);
            s.moveTo(0, 0);
            s.lineTo(0.071, -0.071);
        });
        kit.metal(Geo::slab(sign, 0.02, 0.006), DK::rgb(0.82, 0.82, 0.82), X, line[10] + glm::vec3(0, -0.12f, 0.03f))->renderingOrder = 76;
    } else if (id == QLatin1String("inci")) {
        for (const glm::vec3& p : necklaceCurve(kit, 34, 0.58f, 0.3f, -0.24f, 0.21f))
            kit.geo(kit.sphere(0.032), DK::rgb(0.98, 0.96, 0.92), X, p, 1, 0.85)->renderingOrder = 75;
    } else if (id == QLatin1String("zincir")) {
        const auto line = necklaceCurve(kit, 30, 0.66f, 0.34f, -0.42f, 0.23f);
        // One link for each pair of neighbouring points, centred between them, so 30 points give
        // 29 links. Neighbours must not coincide, or the link would have no direction.
        for (std::size_t k = 1; k < line.size(); ++k) {
            const glm::vec3 a = line[k - 1], b = line[k];
            auto link = kit.metal(Geometry::torus(0.032f, 0.012f), DressingKit::gold, X, (a + b) / 2.0f);
            glm::quat q = DressingKit::rotation({1, 0, 0}, DressingKit::normalized(b - a));
            // Every other link stands crosswise.
            if ((k - 1) % 2 == 1)
                q = q * glm::angleAxis(float(kPiD / 2), glm::vec3(1, 0, 0));
            link->setOrientation(q);
            link->renderingOrder = 75;
        }
        auto medal = kit.node(X, line[15] + glm::vec3(0, -0.15f, 0.04f));
        // The quarter turn about x makes the disc's flat side face forward along z. The white
        // beads and the letter hang on `medal` itself and are not turned with it.
        kit.metal(Geometry::cylinder(0.13f, 0.03f), DressingKit::gold, medal, glm::vec3(0))->setEulerAngles({float(kPiD / 2), 0, 0});
        for (int k = 0; k < 14; ++k) {
            const float a = float(k) / 14 * 2 * float(kPiD);
            // A ring of radius 0.105 stays within the disc's 0.13, and z = 0.018 sits just above
            // its face, which is half of 0.03 from the centre.
            kit.geo(kit.sphere(0.014), DressingKit::white, medal, {0.105f * std::cos(a), 0.105f * std::sin(a), 0.018f}, 1, 1)
                ->renderingOrder = 77;
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setWeight(QFont::Black);
        font.setPointSizeF(0.14);
        kit.metal(Geometry::text(QStringLiteral("N"), font, 0.02f, 0.002f), DK::rgb(1, 0.86, 0.4), medal, {-0.068f, -0.075f, 0.012f})
            ->renderingOrder = 78;
    }
}
