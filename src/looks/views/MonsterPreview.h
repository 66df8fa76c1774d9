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
// it takes no drops. It animates only while the page is on screen.
class MonsterPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 190;

    MonsterPreview(const Skin& skin, const Look& look, std::shared_ptr<WindowOcclusion> occlusion = {},
                   QWidget* parent = nullptr);

    // Wakes the monster, then puts on only what changed since the last call:
    // a new skin id recolours (and hops), a different look re-dresses and
    // reacts happily.
    void feed(const Skin& skin, const Look& look);

    MonsterView& monster() const { return *m_monster; }

private:
    struct Worn {
        QString skin;
        Look look;
    };

    MonsterView* m_monster;
    std::optional<Worn> m_last;
};
