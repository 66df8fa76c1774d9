#pragma once

#include "convert/Converter.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What the convert ring shows for the files being dragged: one bubble per
// target that all of them offer, in order clockwise from the top, the eat
// bubble in the middle and a caption below that says what a drop would do.
// Coordinates are the ring panel's, y downward.
struct RingModel {
    int count = 0;
    QList<Converter::Target> targets;

    static constexpr int kSide = 420;
    static constexpr double kRadius = 148;
    static constexpr double kFormatDiameter = 74;
    static constexpr double kEatDiameter = 98;
    // The ring stays while the button is held this close to its centre.
    static constexpr double kStayDistance = 0.72 * kSide;
    static constexpr int kWatchMs = 100;
    static constexpr int kCloseDelayMs = 200;

    // The ring for `paths`; no targets means no ring (a drop just eats).
    static RingModel forFiles(const QStringList& paths);
    bool offersRing() const { return !targets.isEmpty(); }

    // Bubble `index`'s centre relative to the ring's centre.
    QPointF offset(int index) const;
    // The bubble under `point` (relative to the centre): a target's index,
    // -1 for the eat bubble, nothing between bubbles.
    std::optional<int> bubbleAt(QPointF point) const;

    // By what the drag is over: a target's ext, the empty text for the eat
    // bubble, nothing elsewhere.
    QString caption(const std::optional<QString>& hovering) const;
    static QString eatTitle();
    QString eatNote() const;

    // The panel, centred on the anchor's frame (screen coordinates) and
    // moved inward until all of it lies on `visible`, so that a monster in
    // a corner still has every bubble within reach. Centred on `visible`
    // along a side shorter than the panel; unmoved without a screen.
    static QRect panelRect(const QRect& anchor, const std::optional<QRect>& visible = std::nullopt);
    // Whether the ring stays open with the pointer at `pointer`.
    static bool stays(QPoint pointer, bool leftHeld, QPointF centre);
};
