/*
 * Stands between the settings, the monster and the appearance page. Choices made on the page come
 * in through two handlers that save before they dress the monster, so the settings are up to date
 * even while no monster exists. declare offers the object as a service and adds its hub page;
 * launch queues a step that compares the monster with the settings and changes only what differs.
 */
#include "looks/views/LooksShell.h"

#include "base/Lang.h"
#include "looks/LooksPages.h"
#include "looks/views/AppearanceView.h"
#include "main/Services.h"
#include "main/views/Basics.h"
#include "main/views/HubPages.h"
#include "main/views/HubView.h"
#include "main/views/LaunchSteps.h"
#include "main/views/Prefs.h"
#include "main/views/Stage.h"
#include "mascot/LookDressing.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "system/SystemPages.h"
#include "ui/Accent.h"

LooksShell::LooksShell(Parts parts, QObject* parent)
    : QObject(parent)
    , Parts(parts)
{
}

// Skin and look are both read afresh from the settings, so colours tried on through tryColour are
// replaced by the stored ones.
void LooksShell::applySavedSkin()
{
    MonsterView* monster = m_stage.monster();
    if (!monster)
        return;
    wearColours(Skin::stored(m_prefs.settings()));
    monster->applyLook(Look::load(m_prefs.settings()));
}

void LooksShell::chooseSkin(const Skin& skin)
{
    m_prefs.set(Skin::setting, skin.id);
    wearColours(skin);
    m_stage.quip(skin.remarks(), 1.0, 4.0);
}

// Saving does not depend on the monster, so a look chosen without one is kept for the next load.
void LooksShell::chooseLook(const Look& look)
{
    look.save(m_prefs.settings());
    if (MonsterView* monster = m_stage.monster())
        monster->applyLook(look);
}

void LooksShell::tryColour(const QString& skin)
{
    wearColours(Skin::find(skin));
}

// The one place where colours reach the monster; without a monster it does nothing.
void LooksShell::wearColours(const Skin& skin)
{
    if (MonsterView* monster = m_stage.monster())
        monster->applySkin(skin.body, skin.belly);
}

void LooksShell::declare()
{
    // Published under two types, so that a user of Wardrobe need not know this class.
    m_services.publish<LooksShell>(*this);
    m_services.publish<Wardrobe>(*this);
    m_hubPages.addHubPage({.tab = LooksPages::look,
                        .title = [] { return L("Görünüm", "Look"); },
                        .symbol = QStringLiteral("✎"),
                        .accent = [] { return Accent::look(); },
                        .place = {.after = SystemPages::machine},
                        .make = [this](HubView& hub) { return makePage(hub); }});
}

void LooksShell::launch()
{
    // The root dressed the monster before its first frame: only what it does
    // not wear yet goes on (new colours are new fur and a hop).
    m_launch.addLaunchStep(180, Steps::savedSkin, [this] {
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        const Skin skin = Skin::stored(m_prefs.settings());
        const MonsterScene& worn = monster->monster();
        // Both sides must be in RGB, because QColor's comparison also looks at the colour model:
        // the same red given as HSV would not be equal. Either colour differing is enough to apply
        // both.
        if (worn.bodyColor() != skin.body.toRgb() || worn.bellyColor() != skin.belly.toRgb())
            wearColours(skin);
        const Look look = Look::load(m_prefs.settings());
        // Checked apart from the colours, so a changed look alone does not bring on new fur.
        if (worn.dressing().worn() != look)
            monster->applyLook(look);
    });
}

QWidget* LooksShell::makePage(HubView&)
{
    AppearanceView::Given given;
    given.settings = &m_prefs.settings();
    given.onSkin = [this](const Skin& skin) { chooseSkin(skin); };
    given.onLook = [this](const Look& look) { chooseLook(look); };
    given.random = [this] { return m_basics.random(); };
    given.clock = [this] { return m_basics.now(); };
    given.occlusion = m_basics.desktop().occlusion;
    // Returned without a parent, so the caller has to place it in a widget tree or delete it.
    return new AppearanceView(std::move(given));
}
