#pragma once

#include "convert/views/OverlayCard.h"

#include <QImage>
#include <QStringList>

#include <functional>

// The card that asks where a conversion's outputs should go, showing the
// first one: next to the source, the Desktop, a chosen folder, or staying
// in the belly (also its own answer after 30 s).
class PlaceBubble : public OverlayCard {
    Q_OBJECT
public:
    enum class Choice { beside, desktop, choose, keep };
    static constexpr int kTimeoutMs = 30000;

    using OverlayCard::OverlayCard;

    // `files`: where the outputs lie now; the first is previewed.
    void show(QWidget* above, const QStringList& files, const QString& title, std::function<void(Choice)> onChoice);

    // A picture of a file at a pixel size, off the main thread; null for none.
    std::function<QImage(const QString&, int)> thumbnail;
};
