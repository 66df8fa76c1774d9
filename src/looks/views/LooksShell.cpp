#include "looks/views/LooksShell.h"

#include "base/Lang.h"
#include "looks/LooksPages.h"
#include "system/SystemPages.h"
#include "ui/Accent.h"
#include "looks/views/AppearanceView.h"
#include "main/views/HubView.h"
#include "main/views/ShellParts.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"

LooksShell::LooksShell(ShellParts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
}

void LooksShell::applySavedSkin()
{
    MonsterView* monster = m_parts.monster();
    if (!monster)
        return;
    wearColours(Skin::stored(m_parts.settings()));
    monster->applyLook(Look::load(m_parts.settings()));
}

void LooksShell::chooseSkin(const Skin& skin)
{
    m_parts.settings().set(QLatin1String(Skin::key), skin.id);
    wearColours(skin);
    m_parts.quip(skin.remarks(), 1.0, 4.0);
}

void LooksShell::chooseLook(const Look& look)
{
    look.save(m_parts.settings());
    if (MonsterView* monster = m_parts.monster())
        monster->applyLook(look);
}

void LooksShell::tryColour(const QString& skin)
{
    wearColours(Skin::find(skin));
}

void LooksShell::wearColours(const Skin& skin)
{
    if (MonsterView* monster = m_parts.monster())
        monster->applySkin(skin.body, skin.belly);
}

void LooksShell::declare()
{
    m_parts.services().publish<LooksShell>(*this);
    m_parts.services().publish<Wardrobe>(*this);
    m_parts.addHubPage({.tab = LooksPages::look,
                        .title = [] { return L("Görünüm", "Look"); },
                        .symbol = QStringLiteral("✎"),
                        .accent = [] { return Accent::look(); },
                        .place = {.after = SystemPages::machine},
                        .make = [this](HubView& hub) { return makePage(hub); }});
}

void LooksShell::launch()
{
    m_parts.addLaunchStep(180, "savedSkin", [this] { applySavedSkin(); });
}

QWidget* LooksShell::makePage(HubView&)
{
    AppearanceView::Given given;
    given.settings = &m_parts.settings();
    given.onSkin = [this](const Skin& skin) { chooseSkin(skin); };
    given.onLook = [this](const Look& look) { chooseLook(look); };
    given.random = [this] { return m_parts.random(); };
    given.clock = [this] { return m_parts.now(); };
    given.occlusion = m_parts.desktop().occlusion;
    return new AppearanceView(std::move(given));
}
