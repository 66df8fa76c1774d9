#pragma once

#include "convert/views/OverlayCard.h"

#include <QStringList>

#include <functional>
#include <optional>

// A question above the monster with answer buttons (the first is the main
// one) and a small close button. The answer is the button's index; the
// close button and the 40 s time-out answer nothing. Callers test
// isShown() first so that two questions never stack.
class AskBubble : public OverlayCard {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 40000;

    using OverlayCard::OverlayCard;

    void show(QWidget* above, const QString& question, const QStringList& choices,
              std::function<void(std::optional<int>)> onChoice);
};
