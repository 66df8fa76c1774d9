#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Where the cards above the monster go: centred over its window, their
// bottom (the tail's point) over the window's top 12 %, kept 6 px inside
// the screen's sides and below its top. Screen coordinates, y downward.
class CardPlacement {
public:
    CardPlacement() = delete;

    static constexpr QSize kPlaceSize{340, 200};
    static QSize askSize(int choices) { return {320, choices >= 3 ? 150 : 130}; }

    // Unclamped without a screen.
    static QRect place(const QRect& anchor, QSize size, const std::optional<QRect>& visible);
};
