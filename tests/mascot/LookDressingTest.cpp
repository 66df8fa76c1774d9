// Dressing the monster's scene in looks: what each category adds, hides and
// moves, that passes never pile parts up, and that skins reach the parts.
#include "mascot/Look.h"
#include "mascot/LookDressing.h"
#include "mascot/MonsterScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using Cat = LookDressing::Category;

namespace {

// Parts with a geometry that a category added, nested ones included.
std::vector<scene::Node*> pieces(const MonsterScene& m, Cat c)
{
    std::vector<scene::Node*> out;
    for (const auto& root : m.dressing().parts(c))
        root->visit([&](scene::Node& n) {
            // Parts carrying the batch name are left out, so the numbers below count the parts as
            // they were built. Hidden parts are still counted: the four pads of a paw foot are
            // hidden behind the one batch that draws them, yet each of them counts.
            if (n.geometry && n.name != DressingKit::kBatch)
                out.push_back(&n);
        });
    return out;
}

int count(const MonsterScene& m, Cat c)
{
    return int(pieces(m, c).size());
}

// Starts from a default Look on each call, so a case differs from rest only in what its lambda
// sets and inherits nothing from the case before it.
Look with(const std::function<void(Look&)>& change)
{
    Look l;
    change(l);
    return l;
}

int shownTufts(const MonsterScene& m)
{
    int n = 0;
    for (const auto& t : m.nodes().tuftNodes)
        n += t->hidden ? 0 : 1;
    return n;
}

// Compares the distance between the two points, not axis by axis, and a distance of exactly eps
// already fails.
bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f)
{
    return glm::length(a - b) < eps;
}

} // namespace

TEST(LookDressing, HairAndWhatCoversTheTufts)
{
    struct Case {
        QString hair, hat, costume;
        int tufts, parts;
    };
    // Sums stay spelled out as the parts are grouped: 7 * 14 + 7 is 105. A hat or costume may hide
    // all four tufts, as "fotr" and "cadi" do, or leave them, as "bandana" and "vampir" do.
    // Neither adds to the hair count, because its own parts are filed under its own category.
    const Case cases[] = {
        {"daginik", "yok", "yok", 4, 0},     {"kel", "yok", "yok", 0, 0},       {"mohikan", "yok", "yok", 0, 6},
        {"kakul", "yok", "yok", 0, 9},       {"bukle", "yok", "yok", 0, 1},     {"afro", "yok", "yok", 0, 14},
        {"yanatarak", "yok", "yok", 0, 7},   {"orgu", "yok", "yok", 0, 7 * 14 + 7}, {"dreadlock", "yok", "yok", 0, 0},
        {"daginik", "fotr", "yok", 0, 0},    {"daginik", "kep", "yok", 0, 0},   {"daginik", "bere", "yok", 0, 0},
        {"daginik", "bandana", "yok", 4, 0}, {"daginik", "yok", "cadi", 0, 0},  {"daginik", "yok", "balkabagi", 0, 0},
        {"daginik", "yok", "mumya", 0, 0},   {"daginik", "yok", "vampir", 4, 0}, {"daginik", "yok", "hayalet", 4, 0},
        {"daginik", "yok", "yarasa", 4, 0},
    };
    // One scene serves all the cases in turn, so parts or hidden tufts left over from the previous
    // look would spoil the next row. The other tables in these tests work the same way.
    MonsterScene m;
    for (const Case& c : cases) {
        m.applyLook(with([&](Look& l) {
            l.hair = c.hair;
            l.hat = c.hat;
            l.costume = c.costume;
        }));
        const QString what = c.hair + "/" + c.hat + "/" + c.costume;
        EXPECT_EQ(shownTufts(m), c.tufts) << what.toStdString();
        EXPECT_EQ(count(m, Cat::Hair), c.parts) << what.toStdString();
    }
    m.applyLook(with([](Look& l) { l.hairSize = 100; }));
    // Checks only the height of the first tuft: at hairSize 100 it is 1.6 times as tall.
    EXPECT_FLOAT_EQ(m.nodes().tuftNodes[0]->scale.y, 1.6f);
    // Locks and the curl wear fur in the body's colour.
    m.applyLook(with([](Look& l) { l.hair = "kakul"; }));
    // This loop would also pass with no parts at all; the count of 9 for "kakul" in the table
    // above rules that out.
    for (scene::Node* n : pieces(m, Cat::Hair)) {
        EXPECT_FALSE(n->fur.empty());
        EXPECT_EQ(n->geometry->firstMaterial()->diffuseColor(), m.bodyBaseColor());
    }
}

TEST(LookDressing, BraidsStayOffTheFace)
{
    MonsterScene m;
    m.applyLook(with([](Look& l) { l.hair = "orgu"; }));
    for (scene::Node* n : pieces(m, Cat::Hair)) {
        // Braids hang at the sides and back: nothing in front of the eyes.
        const glm::vec3 p = n->position;
        // All three limits must hold at once for a part to be in the way. A part at (0.5, 0.2,
        // 0.7) is allowed, since 0.5 lies outside the 0.45 band, while one at (0.3, 0.2, 0.7)
        // fails.
        EXPECT_FALSE(p.z > 0.6f && std::abs(p.x) < 0.45f && p.y > 0) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(LookDressing, HeadExtrasAndTheirSize)
{
    struct Case {
        QString head;
        double size;
        int parts;
        float scale;
    };
    // The size slider is neutral at 50 and bends there: 0 gives 0.6, 50 gives 1, 75 gives 1.25 and
    // 100 gives 1.5. For "yok" and "taç" nothing is mounted, so their scale of 0 is never
    // compared.
    const Case cases[] = {{"yok", 50, 0, 0},   {"ayi", 0, 4, 0.6f},    {"kedi", 100, 4, 1.5f},
                          {"boynuz", 50, 8, 1}, {"anten", 75, 4, 1.25f}, {"taç", 50, 0, 0}};
    MonsterScene m;
    for (const Case& c : cases) {
        m.applyLook(with([&](Look& l) {
            l.head = c.head;
            l.headSize = c.size;
        }));
        EXPECT_EQ(count(m, Cat::Head), c.parts) << c.head.toStdString();
        // The scale sits on the category's root nodes and not on the pieces below them, so this
        // walks parts() instead of pieces().
        for (const auto& mount : m.dressing().parts(Cat::Head))
            EXPECT_FLOAT_EQ(mount->scale.x, c.scale) << c.head.toStdString();
    }
}

TEST(LookDressing, MouthsAndTheirRim)
{
    struct Case {
        QString mouth;
        bool rim;
        int inner;
    };
    const Case cases[] = {{"gulumseme", false, 0}, {"kocaman", true, 2}, {"disli", false, 1}, {"saskin", true, 1},
                          {"kibar", false, 0},     {"sirit", false, 0},  {"dil", false, 2},   {"altin", true, 7},
                          {"ıslık", true, 0}};
    MonsterScene m;
    for (const Case& c : cases) {
        m.applyLook(with([&](Look& l) { l.mouth = c.mouth; }));
        // The mouth's parts are looked up as direct children of the smile node, not through the
        // dressing's category list as for the other looks.
        const auto& smile = m.nodes().smileNode;
        // The rim is the one part at order 68.
        int rims = 0, shownRims = 0;
        for (const auto& child : smile->children())
            if (child->renderingOrder == 68) {
                ++rims;
                shownRims += child->hidden ? 0 : 1;
            }
        // The rim is expected to exist for each mouth and only to be shown or hidden. A second one
        // here would mean that a pass added a rim without taking the old one away.
        EXPECT_EQ(rims, 1) << c.mouth.toStdString();
        EXPECT_EQ(shownRims, c.rim ? 1 : 0) << c.mouth.toStdString();
        const auto inner = std::count_if(smile->children().begin(), smile->children().end(),
                                         [](const auto& n) { return n->name != DressingKit::kBatch; });
        // Takes off the rim, which is among the children whether shown or not. For "altin" that is
        // 8 children besides any batch, less 1, which leaves 7.
        EXPECT_EQ(int(inner) - 1, c.inner) << c.mouth.toStdString();
        // The scale is the same whichever mouth is worn, so a mouth must not resize the node that
        // holds it.
        EXPECT_EQ(smile->scale, glm::vec3(1.45f, 1.45f, 1));
    }
}

TEST(LookDressing, GlassesAndEyeColours)
{
    struct Case {
        QString glasses;
        int parts;
        float lens; // transparency of the lenses (0: none)
    };
    // The sums come to 47 parts for "dede" and 25 for "monokl". "yok" and "lorgnon" add nothing,
    // so their lens value of 0 is never compared.
    const Case cases[] = {{"yok", 0, 0},          {"gunes", 11, 0.82f},  {"normal", 11, 0.16f}, {"dede", 11 + 36, 0.16f},
                          {"rondik", 11, 0.82f},  {"monokl", 3 + 22, 0.16f}, {"kalkan", 3, 0.86f}, {"lorgnon", 0, 0}};
    MonsterScene m;
    for (const Case& c : cases) {
        m.applyLook(with([&](Look& l) { l.glasses = c.glasses; }));
        EXPECT_EQ(count(m, Cat::Glasses), c.parts) << c.glasses.toStdString();
        // Rendering order 80 picks the lenses out of the other pieces; frames and chains are
        // passed over.
        for (scene::Node* n : pieces(m, Cat::Glasses))
            if (n->renderingOrder == 80) {
                EXPECT_FLOAT_EQ(n->geometry->firstMaterial()->transparency, c.lens) << c.glasses.toStdString();
                // A see-through lens that wrote depth would hide whatever is drawn after it and
                // lies behind it.
                EXPECT_FALSE(n->geometry->firstMaterial()->writesToDepthBuffer);
            }
    }
    // In front of the eye that reaches furthest forward.
    m.applyLook(with([](Look& l) { l.glasses = "normal"; }));
    // The expected z is 1.15. It is read from the category's root, which carries the whole pair,
    // so the pieces keep their own places relative to it.
    EXPECT_NEAR(m.dressing().parts(Cat::Glasses).front()->position.z, 0.8f + 0.3f + 0.05f, 1e-5);
    m.applyLook(with([](Look& l) { l.glasses = "dede"; }));
    EXPECT_NEAR(m.dressing().parts(Cat::Glasses).front()->position.y, 0.52f - 0.11f, 1e-5);

    // "mor" stands for the ids without an eye colour of their own: the pupils then go to
    // MonsterScene::dark instead of keeping the "altin" of the case before.
    const std::pair<QString, QColor> eyes[] = {{"mavi", QColor::fromRgbF(0.15f, 0.4f, 0.9f)},
                                               {"altin", QColor::fromRgbF(0.85f, 0.62f, 0.12f)},
                                               {"mor", MonsterScene::dark}};
    for (const auto& [id, colour] : eyes) {
        m.applyLook(with([&](Look& l) { l.eyes = id; }));
        for (const auto& p : m.nodes().pupils)
            EXPECT_EQ(p->geometry->firstMaterial()->diffuseColor(), colour) << id.toStdString();
    }
}

TEST(LookDressing, ArmsAndLegsReproportionTheRig)
{
    MonsterScene m;
    const auto& N = m.nodes();
    m.applyLook(with([](Look& l) {
        l.arms = "kasli";
        l.armSize = 100;
        l.feet = "bacakli";
    }));
    // The y of 1.6 is the length that armSize 100 gives; the arm tattoo further down relies on the
    // same factor without "kasli". Limb 0 and hand 1 are checked, so both arms have to be changed.
    EXPECT_TRUE(near(N.armLimbs[0]->scale, {1.55f, 1.6f, 1.55f}));
    EXPECT_TRUE(near(N.armHands[1]->scale, glm::vec3(1.35f)));
    ASSERT_EQ(count(m, Cat::Arms), 2);
    EXPECT_NEAR(pieces(m, Cat::Arms)[0]->position.y, -0.28f, 1e-5);
    // At rest this node stands at 1.2 with scale 1, as the end of this test checks. "bacakli"
    // lifts it by 0.2072 and shrinks it to 0.86.
    EXPECT_NEAR(N.parts->position.y, 1.4072f, 1e-5);
    EXPECT_FLOAT_EQ(N.parts->scale.x, 0.86f);
    EXPECT_NEAR(N.feet[1]->position.y, -1.52f, 1e-5);
    ASSERT_EQ(count(m, Cat::Legs), 2);
    // The column runs 0.78 tall.
    float lo = 1e9f, hi = -1e9f;
    // Measured on the mesh's own points, before any node scale, so the 0.86 above and the leg size
    // below do not enter into it.
    for (const auto& p : pieces(m, Cat::Legs)[0]->geometry->mesh()->positions) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    EXPECT_NEAR(hi - lo, 0.78f, 1e-4);

    m.applyLook(with([](Look& l) {
        l.feet = "bacakli";
        l.legSize = 100;
    }));
    // legSize widens the whole leg root to 1.2 in x; the test above leaves the slider alone.
    EXPECT_FLOAT_EQ(m.dressing().parts(Cat::Legs)[0]->scale.x, 1.2f);

    m.applyLook(with([](Look& l) { l.feet = "pati"; }));
    // Two feet with four pads each. They are counted although they are hidden, because pieces()
    // does not look at the hidden flag.
    EXPECT_EQ(count(m, Cat::Legs), 8);
    for (const auto& e : N.footExtras)
        EXPECT_EQ(std::count_if(e->children().begin(), e->children().end(),
                                [](const auto& n) { return n->name != DressingKit::kBatch && n->hidden; }),
                  4); // four pads, drawn as one

    // Back at rest: the proportions the monster was built with.
    m.applyLook(Look());
    // Neither count can be negative, so a sum of 0 means that both categories are empty.
    EXPECT_EQ(count(m, Cat::Arms) + count(m, Cat::Legs), 0);
    // The values below are the rest pose. They have to be set back in full, since the looks above
    // changed these same nodes in place and did not replace them.
    EXPECT_TRUE(near(N.armLimbs[1]->scale, glm::vec3(1)));
    EXPECT_NEAR(N.armLimbs[1]->position.y, -0.21f, 1e-6);
    EXPECT_NEAR(N.armHands[0]->position.y, -0.46f, 1e-6);
    EXPECT_NEAR(N.parts->position.y, 1.2f, 1e-6);
    EXPECT_TRUE(near(N.parts->scale, glm::vec3(1)));
}

TEST(LookDressing, TattoosBySpot)
{
    MonsterScene m;
    const auto& N = m.nodes();
    struct Case {
        QString tattoo, spot;
        scene::NodePtr parent;
        float size;
    };
    // "kol" hangs the badge on the second arm's extras so that it swings with the arm; the other
    // four spots share the body's extras and differ in size and place.
    const Case cases[] = {{"kalp", "kol", N.armExtras[1], 1.55f}, {"yildiz", "yanak", N.extras, 1.6f},
                          {"ay", "gogus", N.extras, 2.0f},        {"nota", "karin", N.extras, 2.4f},
                          {"elmas", "sirt", N.extras, 2.4f}};
    for (const Case& c : cases) {
        m.applyLook(with([&](Look& l) {
            l.tattoo = c.tattoo;
            l.tattooSpot = c.spot;
        }));
        const auto& badges = m.dressing().parts(Cat::Tattoo);
        // An assertion, not an expectation, because the next lines read badges[0]. One badge is
        // one root holding two pieces, hence 1 here and 2 at the end of the loop.
        ASSERT_EQ(badges.size(), 1u) << c.spot.toStdString();
        EXPECT_EQ(badges[0]->parent(), c.parent.get()) << c.spot.toStdString();
        EXPECT_FLOAT_EQ(badges[0]->scale.x, c.size);
        EXPECT_EQ(count(m, Cat::Tattoo), 2);
    }
    // With the spot set, only the tattoo id decides: "yok" and "kurukafa" must both leave the arm
    // bare.
    for (const char* id : {"yok", "kurukafa"}) {
        m.applyLook(with([&](Look& l) {
            l.tattoo = id;
            l.tattooSpot = "kol";
        }));
        EXPECT_EQ(count(m, Cat::Tattoo), 0) << id;
    }
    for (const char* id : {"kalp", "yildiz", "simsek", "ay", "cicek", "ates", "nota", "elmas", "baris", "papatya", "tac", "gozyasi"}) {
        const auto path = LookDressing::shapePath(id);
        // Has to stop the test on an id without a shape, because the path is dereferenced on the
        // next line.
        ASSERT_TRUE(path.has_value()) << id;
        EXPECT_FALSE(path->isEmpty()) << id;
        EXPECT_TRUE(LookDressing::tattooColour(id).has_value()) << id;
    }
    // The arm tattoo moves with the arm's length.
    m.applyLook(with([](Look& l) {
        l.tattoo = "kalp";
        l.tattooSpot = "kol";
        l.armSize = 100;
    }));
    // Only the first term grows with the arm: -0.22 * 1.6 + 0.04 is -0.312. The offset of 0.04
    // stays as it is.
    EXPECT_NEAR(m.dressing().parts(Cat::Tattoo)[0]->position.y, -0.22f * 1.6f + 0.04f, 1e-5);
}

TEST(LookDressing, CostumesHatsAndNecklaces)
{
    MonsterScene m;
    struct Case {
        Cat category;
        std::function<void(Look&)> change;
        int parts;
    };
    // Each row sets a single field and counts only that field's category. Written out, "vampir"
    // has 7 parts, "hayalet" 8, "yarasa" 10, "kep" 10, "bandana" 12, "boncuk" 24 and "zincir" 45.
    const Case cases[] = {
        {Cat::Costume, [](Look& l) { l.costume = "cadi"; }, 4},
        {Cat::Costume, [](Look& l) { l.costume = "balkabagi"; }, 4},
        {Cat::Costume, [](Look& l) { l.costume = "vampir"; }, 3 + 2 + 2},
        {Cat::Costume, [](Look& l) { l.costume = "hayalet"; }, 1 + 6 + 1},
        {Cat::Costume, [](Look& l) { l.costume = "mumya"; }, 6},
        {Cat::Costume, [](Look& l) { l.costume = "yarasa"; }, 2 * 5},
        {Cat::Hat, [](Look& l) { l.hat = "fotr"; }, 3},
        {Cat::Hat, [](Look& l) { l.hat = "kep"; }, 1 + 6 + 1 + 1 + 1},
        {Cat::Hat, [](Look& l) { l.hat = "bere"; }, 2},
        {Cat::Hat, [](Look& l) { l.hat = "bandana"; }, 1 + 2 + 9},
        {Cat::Necklace, [](Look& l) { l.necklace = "boncuk"; }, 1 + 22 + 1},
        {Cat::Necklace, [](Look& l) { l.necklace = "baris"; }, 2},
        {Cat::Necklace, [](Look& l) { l.necklace = "inci"; }, 34},
        {Cat::Necklace, [](Look& l) { l.necklace = "zincir"; }, 29 + 1 + 14 + 1},
    };
    for (const Case& c : cases) {
        const Look look = with(c.change);
        m.applyLook(look);
        EXPECT_EQ(count(m, c.category), c.parts) << look.costume.toStdString() << look.hat.toStdString()
                                                  << look.necklace.toStdString();
    }
    // A costume and a hat are both worn.
    m.applyLook(with([](Look& l) {
        l.costume = "vampir";
        l.hat = "kep";
    }));
    EXPECT_GT(count(m, Cat::Costume), 0);
    EXPECT_GT(count(m, Cat::Hat), 0);

    // The ghost and the wings move by themselves; nothing else does.
    const auto moving = [&] {
        int n = 0;
        // Counts roots, not pieces: the wings have ten pieces but two roots, so they give 2.
        for (const auto& root : m.dressing().parts(Cat::Costume))
            n += root->hasActions() ? 1 : 0;
        return n;
    };
    m.applyLook(with([](Look& l) { l.costume = "hayalet"; }));
    EXPECT_EQ(moving(), 1);
    // Kept as a copy, because advancing the actions moves the node itself. After 1.4 seconds it
    // must stand 0.07 higher than this.
    const glm::vec3 rest = m.dressing().parts(Cat::Costume)[0]->position;
    m.scene().root()->advanceActions(1.4);
    EXPECT_NEAR(m.dressing().parts(Cat::Costume)[0]->position.y, rest.y + 0.07f, 1e-4);
    m.applyLook(with([](Look& l) { l.costume = "yarasa"; }));
    EXPECT_EQ(moving(), 2);
    EXPECT_LT(m.dressing().parts(Cat::Costume)[0]->scale.x, 0); // the left wing is the mirror image
    m.applyLook(with([](Look& l) { l.costume = "cadi"; }));
    EXPECT_EQ(moving(), 0);

    // The bead necklace: bare ends, big beads on every third point, all
    // lying on the body or the belly's bulge, never inside the belly.
    m.applyLook(with([](Look& l) { l.necklace = "boncuk"; }));
    int big = 0;
    for (scene::Node* n : pieces(m, Cat::Necklace)) {
        // Order 75 marks the beads; the other pieces are skipped. The radius is dereferenced next,
        // so a part at this order has to be a sphere.
        if (n->renderingOrder != 75)
            continue;
        big += *n->geometry->sphereRadius() > 0.05f ? 1 : 0;
        // Offset from the belly's centre, divided by its half axes, so that dot(q, q) is 1 on the
        // surface and less inside. A bead at (0.03, -0.52, 1.151) gives q = (0, 0, 1) and just
        // passes; 0.999 leaves room for rounding. Only the bead's centre is tested.
        const glm::vec3 q = (n->position - glm::vec3(0.03f, -0.52f, 0.5f)) / glm::vec3(0.777f, 0.588f, 0.651f);
        EXPECT_GE(glm::dot(q, q), 0.999f);
    }
    // Counting 22 points from 1, every third one is 3, 6, 9, 12, 15, 18 and 21, which makes seven.
    EXPECT_EQ(big, 7);
    // Every other chain link stands crosswise.
    m.applyLook(with([](Look& l) { l.necklace = "zincir"; }));
    const auto links = m.dressing().parts(Cat::Necklace);
    // Turns the same axis by each link's orientation. Crosswise links give a dot product near 0,
    // with the sign dropped because either direction will do; the tolerance of 0.2 allows about 11
    // degrees off a right angle.
    const glm::vec3 up0 = links[0]->orientation() * glm::vec3(0, 1, 0), up1 = links[1]->orientation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(std::abs(glm::dot(up0, up1)), 0, 0.2);

    // The outfit and the body shape change nothing.
    m.applyLook(with([](Look& l) {
        l.outfit = "hoodie";
        l.body = "armut";
        l.bodySize = 90;
    }));
    EXPECT_EQ(m.nodes().bodyNode->scale, glm::vec3(0.98f, 1.1f, 0.9f));
    EXPECT_EQ(m.nodes().hipsNode->scale, glm::vec3(1.1f, 0.8f, 0.96f));
    EXPECT_EQ(m.nodes().extras->children().size(), 0u);
}

TEST(LookDressing, PassesNeverPileUpAndRebuildOnlyWhatChanged)
{
    // Fills many categories at once, so that a part left behind by any of these choices shows up
    // in the comparison.
    const Look rich = with([](Look& l) {
        l.head = "ayi";
        l.hair = "afro";
        l.mouth = "altin";
        l.glasses = "dede";
        l.arms = "kasli";
        l.feet = "bacakli";
        l.tattoo = "kalp";
        l.tattooSpot = "kol";
        l.costume = "yarasa";
        l.hat = "bandana";
        l.necklace = "zincir";
    });
    MonsterScene fresh;
    fresh.applyLook(rich);
    const auto shape = [](const MonsterScene& m) {
        std::vector<int> out;
        for (int c = 0; c < Cat::CategoryCount; ++c)
            out.push_back(count(m, Cat(c)));
        // The category counts skip batches, so the count of all nodes below parts is what catches
        // a batch that was left behind. The two sizes after it do the same for the lists of
        // colours and materials.
        out.push_back(m.nodes().parts->descendantCount());
        out.push_back(int(m.bodyBase().size()));
        out.push_back(int(m.extraMats().size()));
        return out;
    };
    const auto once = shape(fresh);

    MonsterScene m;
    // Taken before the first look is applied; the bare look at the end must bring the list back to
    // this size.
    const std::size_t bareBase = m.bodyBase().size();
    m.applyLook(rich);
    m.applyLook(rich);
    // rebuilt() speaks of the latest pass only: the second pass with an equal look finds nothing
    // to do.
    EXPECT_EQ(m.dressing().rebuilt(), 0);
    EXPECT_EQ(shape(m), once);
    m.applyLook(rich, true);
    // The flag forces a rebuild of each category even though the look is unchanged, and the old
    // parts still have to go first.
    EXPECT_EQ(m.dressing().rebuilt(), int(Cat::CategoryCount));
    EXPECT_EQ(shape(m), once);

    // Through other looks and back: the same parts as dressing it fresh.
    m.applyLook(with([](Look& l) { l.glasses = "kalkan"; l.tattooSpot = "yanak"; l.armSize = 10; }));
    // This look drops the arm tattoo, the hat and the necklace and swaps hair and costume, so
    // coming back to the rich look means building them again.
    m.applyLook(with([](Look& l) { l.hair = "orgu"; l.costume = "mumya"; }));
    m.applyLook(rich);
    EXPECT_EQ(shape(m), once);

    // One slider rebuilds one category.
    Look longer = rich;
    longer.hairSize = 70;
    m.applyLook(longer);
    EXPECT_EQ(m.dressing().rebuilt(), 1);

    m.applyLook(Look());
    EXPECT_EQ(m.bodyBase().size(), bareBase);
    EXPECT_TRUE(m.extraMats().empty());
}

TEST(LookDressing, ASkinChangeReachesTheDressedParts)
{
    MonsterScene m;
    const Look look = with([](Look& l) {
        l.hair = "orgu";
        l.head = "ayi";
    });
    m.applyLook(look);
    m.applySkin(QColor::fromRgbF(0.24f, 0.70f, 0.58f), QColor::fromRgbF(0.74f, 0.95f, 0.86f));
    // Furred parts follow at once.
    int furred = 0;
    for (scene::Node* n : pieces(m, Cat::Head))
        if (!n->fur.empty()) {
            // Counted so that the check cannot pass with no fur at all: two of the four "ayi"
            // parts are furred.
            ++furred;
            EXPECT_EQ(n->geometry->firstMaterial()->diffuseColor(), m.bodyBaseColor());
        }
    EXPECT_EQ(furred, 2);
    // Colours baked from the body (the braids) follow at the next pass.
    m.applyLook(look);
    // The look is equal to the last one, so the pass must notice the new body colour by itself;
    // comparing looks alone would keep the old braids. The expected blend is taken from the body
    // colour after the skin change.
    const QColor braid = MonsterScene::blend(m.bodyBaseColor(), 0.3, Qt::black);
    EXPECT_EQ(pieces(m, Cat::Hair).front()->geometry->firstMaterial()->diffuseColor(), braid);
}
