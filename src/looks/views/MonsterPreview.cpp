#include "looks/views/MonsterPreview.h"

#include "mascot/views/MonsterView.h"

MonsterPreview::MonsterPreview(const Skin& skin, const Look& look, std::shared_ptr<WindowOcclusion> occlusion,
                               QWidget* parent)
    : QWidget(parent)
    , m_monster(new MonsterView(this, QSize(kSide, kSide), std::move(occlusion)))
{
    setFixedSize(kSide, kSide);
    // Clicks, drags and the wheel reach the page behind; a file dragged over
    // the page never opens this monster's mouth.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_monster->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_monster->setAcceptDrops(false);
    m_monster->setGeometry(rect());
    m_monster->applySkin(skin.body, skin.belly);
    m_monster->applyLook(look);
    m_last = Worn{skin.id, look};
}

void MonsterPreview::feed(const Skin& skin, const Look& look)
{
    m_monster->wake();
    if (m_last && m_last->skin == skin.id && m_last->look == look)
        return;
    if (!m_last || m_last->skin != skin.id)
        m_monster->applySkin(skin.body, skin.belly);
    if (!m_last || m_last->look != look) {
        m_monster->applyLook(look);
        m_monster->react(MonsterView::Reaction::Happy);
    }
    m_last = Worn{skin.id, look};
}
