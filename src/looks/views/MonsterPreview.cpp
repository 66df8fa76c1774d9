/*
 * Shows a live monster for a given skin and look, creating the real view only when it is first
 * needed. Until then feed() just overwrites m_last, and monster() dresses the new view from it.
 * Afterwards feed() compares each call with m_last and passes on only the differences.
 */
#include "looks/views/MonsterPreview.h"

#include "mascot/views/MonsterView.h"

MonsterPreview::MonsterPreview(const Skin& skin, const Look& look, std::shared_ptr<WindowOcclusion> occlusion,
                               QWidget* parent)
    : QWidget(parent)
    , m_occlusion(std::move(occlusion))
    , m_last{skin, look}
{
    setFixedSize(kSide, kSide);
    // Clicks, drags and the wheel reach the page behind.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MonsterView& MonsterPreview::monster()
{
    if (!m_monster) {
        m_monster = new MonsterView(this, QSize(kSide, kSide), m_occlusion);
        m_monster->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A file dragged over the page never opens this monster's mouth.
        m_monster->setAcceptDrops(false);
        m_monster->setGeometry(rect());
        m_monster->applySkin(m_last.skin.body, m_last.skin.belly);
        m_monster->applyLook(m_last.look);
        m_monster->show();
    }
    return *m_monster;
}

void MonsterPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    monster();
}

void MonsterPreview::feed(const Skin& skin, const Look& look)
{
    // Before the first show nothing is built here: monster() later applies the last pair stored,
    // and earlier ones are lost.
    if (!m_monster) {
        m_last = {skin, look};
        return;
    }
    m_monster->wake();
    // Both comparisons must come before m_last is overwritten, or nothing would ever count as new.
    const bool newSkin = m_last.skin.id != skin.id;
    const bool newLook = m_last.look != look;
    m_last = {skin, look};
    if (newSkin)
        m_monster->applySkin(skin.body, skin.belly);
    if (newLook) {
        m_monster->applyLook(look);
        m_monster->react(MonsterView::Reaction::Happy);
    }
}
