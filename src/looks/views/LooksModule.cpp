/*
 * Connects the stored skin and look with the monster on the stage and with the appearance page.
 * The page reports a choice to chooseSkin or chooseLook, which save it first and then put it on
 * the monster. declare registers the services and the hub page, and launch adds a step that puts
 * on whatever the monster does not yet wear. The monster may be absent, so it is fetched anew and
 * tested before use.
 */
#include "looks/views/LooksModule.h"

#include "base/Lang.h"
#include "looks/LooksPages.h"
#include "looks/views/AppearanceView.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubView.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "mascot/LookDressing.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "system/SystemPages.h"
#include "ui/Accent.h"

LooksModule::LooksModule(Parts parts, QObject* parent)
    : QObject(parent)
    , Parts(parts)
{
}

void LooksModule::applySavedSkin()
{
    MonsterView* monster = m_stage.monster();
    if (!monster)
        return;
    wearColours(Skin::stored(m_prefs.settings()));
    monster->applyLook(Look::load(m_prefs.settings()));
}

// The id is stored even when there is no monster; applySavedSkin or the launch step can then put
// the colours on later.
void LooksModule::chooseSkin(const Skin& skin)
{
    m_prefs.set(Skin::setting, skin.id);
    wearColours(skin);
    m_stage.quip(skin.remarks(), 1.0, 4.0);
}

void LooksModule::chooseLook(const Look& look)
{
    look.save(m_prefs.settings());
    if (MonsterView* monster = m_stage.monster())
        monster->applyLook(look);
}

// The settings keep the earlier skin, so applySavedSkin brings its colours back.
void LooksModule::tryColour(const QString& skin)
{
    wearColours(Skin::find(skin));
}

void LooksModule::wearColours(const Skin& skin)
{
    if (MonsterView* monster = m_stage.monster())
        monster->applySkin(skin.body, skin.belly);
}

void LooksModule::declare()
{
    m_services.publish<LooksModule>(*this);
    m_services.publish<Wardrobe>(*this);
    // The functions capture this, so the module must still exist whenever the hub calls them.
    m_hubPages.addHubPage({.tab = LooksPages::look,
                        .title = [] { return L("Görünüm", "Look"); },
                        .symbol = QStringLiteral("✎"),
                        .accent = [] { return Accent::look(); },
                        .place = {.after = SystemPages::machine},
                        .make = [this](HubView& hub) { return makePage(hub); }});
}

void LooksModule::launch()
{
    // The root dressed the monster before its first frame: only what it does
    // not wear yet goes on (new colours are new fur and a hop).
    m_launch.addLaunchStep(180, Steps::savedSkin, [this] {
        // Looked up when the step runs, not when it is added, so a monster made in between is
        // found.
        MonsterView* monster = m_stage.monster();
        if (!monster)
            return;
        const Skin skin = Skin::stored(m_prefs.settings());
        const MonsterScene& worn = monster->monster();
        // QColor compares its colour model as well as its values, so the skin's colours are
        // converted to RGB first. Otherwise an HSV colour of the same shade would count as
        // different and be put on again.
        if (worn.bodyColor() != skin.body.toRgb() || worn.bellyColor() != skin.belly.toRgb())
            wearColours(skin);
        const Look look = Look::load(m_prefs.settings());
        if (worn.dressing().worn() != look)
            monster->applyLook(look);
    });
}

QWidget* LooksModule::makePage(HubView&)
{
    AppearanceView::Given given;
    // The page keeps this address and reads through it later, so the settings must outlive the
    // page.
    given.settings = &m_prefs.settings();
    given.onSkin = [this](const Skin& skin) { chooseSkin(skin); };
    given.onLook = [this](const Look& look) { chooseLook(look); };
    given.random = [this] { return m_basics.random(); };
    given.clock = [this] { return m_basics.now(); };
    given.occlusion = m_basics.desktop().occlusion;
    return new AppearanceView(std::move(given));
}
