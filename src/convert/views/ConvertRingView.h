#pragma once

#include "convert/RingModel.h"
#include "convert/views/OverlayPanel.h"

#include <QHash>

#include <functional>
#include <optional>

// The ring's panel: the dashed guide circle, one format bubble per target,
// the eat bubble in the middle and the caption. Each bubble takes a drop of
// local files (as a copy); the rest of the panel takes none.
class ConvertRingView : public OverlayPanel {
    Q_OBJECT
public:
    // `onPick` gets a target's index, or -1 for the eat bubble.
    ConvertRingView(RingModel model, std::function<void(int)> onPick);

    const RingModel& model() const { return m_model; }
    const std::optional<QString>& hovering() const { return m_hovering; }
    QString caption() const { return m_model.caption(m_hovering); }
    // A bubble's centre in the panel.
    QPointF bubbleCentre(int index) const;

    // A format bubble's small note ("keep person"), in the bubble's own
    // coordinates around its centre: the symbol's top, the note's font and
    // lines, each line inside the circle with room to its edge; `fits` is
    // false when even the smallest font in two lines touches it.
    struct Note {
        double top = 0;
        double above = 41; // the symbol's and the label's room above the note
        int pixels = 9;
        QStringList lines;
        double lineHeight = 0;
        bool fits = true;
    };
    static Note noteLayout(const QString& note);
    // Room kept between a note line and the bubble's edge.
    static constexpr double kNoteRoom = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::optional<int> bubbleAt(QPointF point) const;
    void setTargeted(std::optional<int> bubble);
    double targetedAmount(int bubble) const;
    void paintFormatBubble(QPainter& p, int index, double appear);
    void paintEatBubble(QPainter& p, double appear);
    void paintCaption(QPainter& p, double appear);

    RingModel m_model;
    std::function<void(int)> m_onPick;
    std::optional<QString> m_hovering;
    std::optional<int> m_targeted;
    // Per bubble: when its targeted state last changed, and the amount then.
    struct Swing {
        double at = -1;
        double from = 0;
        bool on = false;
    };
    QHash<int, Swing> m_swings;
};
