#pragma once

#include "mascot/DressingKit.h"
#include "mascot/Look.h"

#include <QPainterPath>
#include <QString>

#include <array>
#include <optional>

class MonsterScene;

// Dresses the monster's scene in a look. Each category's parts are built
// from the look alone and hang under the rig's containers (`extras`, the
// arms' and feet's extras, the smile); a pass rebuilds only the categories
// whose inputs changed since the last pass (a slider moving rebuilds one),
// and the rig's own proportions, tufts and pupils are set on every pass.
class LookDressing {
public:
    enum Category { Head, Hair, Mouth, Glasses, Arms, Legs, Tattoo, Costume, Hat, Necklace, CategoryCount };

    explicit LookDressing(MonsterScene& monster);

    // Dresses in `look`; `full` rebuilds every category.
    void apply(const Look& look, bool full = false);
    // The look last applied.
    const std::optional<Look>& worn() const { return m_worn; }
    // How many categories the last pass rebuilt.
    int rebuilt() const { return m_rebuilt; }
    // The top nodes a category added (under the rig's containers).
    const std::vector<scene::NodePtr>& parts(Category category) const { return m_built[category].roots; }

    // Outlines, in scene units with y up: the mouth, and a tattoo (nothing
    // for an id without a shape).
    static QPainterPath smilePath(const QString& mouth);
    static std::optional<QPainterPath> shapePath(const QString& tattoo);
    static std::optional<QColor> tattooColour(const QString& tattoo);
    static QColor eyeColour(const QString& eyes);

private:
    // What a category's parts depend on; a change rebuilds it.
    QString inputs(Category category, const Look& look) const;
    void build(Category category, DressingKit& kit, const Look& look);
    void clear(Category category);
    void poseRig(const Look& look);

    static void head(DressingKit& kit, const Look& look);
    static void hair(DressingKit& kit, const Look& look);
    static void mouth(DressingKit& kit, const Look& look);
    static void glasses(DressingKit& kit, const Look& look);
    static void arms(DressingKit& kit, const Look& look);
    static void legs(DressingKit& kit, const Look& look);
    static void tattoo(DressingKit& kit, const Look& look);
    static void costume(DressingKit& kit, const Look& look);
    static void hat(DressingKit& kit, const Look& look);
    static void necklace(DressingKit& kit, const Look& look);

    MonsterScene& m_monster;
    std::array<DressingKit::Built, CategoryCount> m_built;
    std::array<std::optional<QString>, CategoryCount> m_inputs;
    std::optional<Look> m_worn;
    int m_rebuilt = 0;
};
