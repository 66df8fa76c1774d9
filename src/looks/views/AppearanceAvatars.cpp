// The saved-avatar section of the appearance page: five slots and a save
// button; a slot is worn with a click and overwritten or emptied from its menu.
#include "looks/views/AppearanceView.h"

#include "base/Lang.h"
#include "looks/views/AppearanceFaces.h"
#include "platform/Defaults.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/PaintedButton.h"
#include "ui/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

QWidget* AppearanceView::avatars()
{
    auto* box = new QWidget;
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QVBoxLayout* layout = Draw::column(box, 8);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // The callbacks run long after the loop, so they capture `i` by value. They look the slot up
    // again on each call instead of keeping its content, which lets a tile follow later changes to
    // m_slots.
    for (int i = 0; i < AvatarSlots::count; ++i) {
        auto* tile = AppearanceFaces::slotTile(
            i + 1,
            [this, i]() -> std::optional<Skin> {
                if (const SavedAvatar* avatar = savedIn(i))
                    return Skin::find(avatar->skin);
                return std::nullopt;
            },
            [this, i] { return current(i); });
        tile->setObjectName(QStringLiteral("slot%1").arg(i + 1));
        tile->setAccessibleName(QString::number(i + 1));
        // Whether a click wears or saves is decided at the click, since the slot may have been
        // filled or emptied after the tile was built.
        connect(tile, &QAbstractButton::clicked, this, [this, i] {
            if (const SavedAvatar* avatar = savedIn(i))
                wear(*avatar);
            else
                store(i);
        });
        tile->onRightClick = [this, i, tile](QPoint at) {
            QMenu* menu = slotMenu(i, tile);
            // popup returns at once, so the menu has to live on the heap. Without this attribute
            // each right-click would leave another menu attached to the tile until the tile itself
            // is destroyed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(at);
        };
        m_painted.append(tile);
        m_slotTiles.append(tile);
        line->addWidget(tile);
    }
    line->addStretch(1);
    line->addSpacing(4);
    auto* save = new SymbolButton(AppearanceFaces::symbol(QStringLiteral("square.and.arrow.down.fill")),
                                  L("Kaydet", "Save"),
                                  {Draw::font(11, QFont::Bold), Palette::bottom(), Palette::tongue(), 11, 7, 5});
    save->setObjectName(QStringLiteral("saveAvatar"));
    save->setToolTip(L("Şu anki görünümü boş bir yuvaya kaydet", "Save the current look to an empty slot"));
    connect(save, &QAbstractButton::clicked, this, &AppearanceView::saveToFreeSlot);
    line->addWidget(save);
    layout->addLayout(line);

    QLabel* hint = Draw::label(L("Boş yuvaya bas: kaydeder. Dolu yuvaya bas: giyer. Sağ tık: üzerine kaydet ya da sil.",
                                 "Tap an empty slot to save, a full one to wear it. Right-click to overwrite or delete."),
                               10, Palette::muted());
    hint->setWordWrap(true);
    layout->addWidget(hint);
    return box;
}

QMenu* AppearanceView::slotMenu(int index, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(L("Şu anki görünümü buraya kaydet", "Save current look here"), this, [this, index] { store(index); });
    if (const SavedAvatar* saved = savedIn(index)) {
        // A copy, because the action runs later and the pointer from savedIn might not outlast a
        // change to the slots.
        const SavedAvatar avatar = *saved;
        menu->addAction(L("Giy", "Wear"), this, [this, avatar] { wear(avatar); });
        menu->addAction(L("Sil", "Delete"), this, [this, index] { clear(index); });
    }
    return menu;
}

// Gives null both for an index outside the list and for an empty slot. The pointer leads into
// m_slots, so it is for immediate use and must not be kept across a store or a clear.
const SavedAvatar* AppearanceView::savedIn(int index) const
{
    return index >= 0 && index < m_slots.size() && m_slots[index] ? &*m_slots[index] : nullptr;
}

// The given clock sets the time of saving; without one it is the current UTC time.
SavedAvatar AppearanceView::wornNow() const
{
    return {m_skinID, m_look, m_given.clock ? m_given.clock() : QDateTime::currentDateTimeUtc()};
}

// The date is left out on purpose: it tells when the avatar was saved, not how it looks. Two slots
// holding the same skin and look are both marked as current.
bool AppearanceView::current(int index) const
{
    const SavedAvatar* avatar = savedIn(index);
    return avatar && avatar->skin == m_skinID && avatar->look == m_look;
}

// AvatarSlots::store changes m_slots and writes the settings before it returns the notice. refresh
// comes last, when the slots already hold the new avatar.
void AppearanceView::store(int index)
{
    setNotice(AvatarSlots::store(m_slots, index, wornNow(), settings()));
    refresh();
}

void AppearanceView::saveToFreeSlot()
{
    setNotice(AvatarSlots::storeInFreeSlot(m_slots, wornNow(), settings()));
    refresh();
}

// The skin goes through Skin::find, so an avatar with an unknown skin id puts on the first skin.
// `avatar` may lie inside m_slots, so that list must stay unchanged until lookChanged has taken
// the look.
void AppearanceView::wear(const SavedAvatar& avatar)
{
    setNotice(QString());
    skinChanged(Skin::find(avatar.skin));
    lookChanged(avatar.look);
}

void AppearanceView::clear(int index)
{
    AvatarSlots::clear(m_slots, index, settings());
    refresh();
}
