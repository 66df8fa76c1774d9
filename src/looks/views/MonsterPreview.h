#pragma once

#include "looks/Skin.h"
#include "mascot/Look.h"

#include <QWidget>

#include <memory>
#include <optional>

class MonsterView;
class WindowOcclusion;

// A second, fully animated monster for the appearance page, 190 × 190.
// It is only to be looked at: the mouse passes through it to the page and
// it takes no drops. Its monster is built when first shown (the page is
// built at launch) and animates only while the page is on screen.
class MonsterPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 190;

    MonsterPreview(const Skin& skin, const Look& look, std::shared_ptr<WindowOcclusion> occlusion = {},
                   QWidget* parent = nullptr);

    // Wakes the monster, then puts on only what changed since the last call:
    // a new skin id recolours (and hops), a different look re-dresses and
    // reacts happily. Before the monster exists, only remembers them.
    void feed(const Skin& skin, const Look& look);

    // The monster, built now if it was not yet.
    MonsterView& monster();
    bool built() const { return m_monster != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Worn {
        Skin skin;
        Look look;
    };

    std::shared_ptr<WindowOcclusion> m_occlusion;
    MonsterView* m_monster = nullptr;
    Worn m_last;
};
