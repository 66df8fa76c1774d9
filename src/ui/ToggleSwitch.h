#pragma once

#include <QCheckBox>
#include <QColor>

class QVariantAnimation;

// A check box drawn as a small switch: a capsule track, tinted while on,
// with a white knob that slides across. It has no text of its own; the row
// beside it names it.
class ToggleSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QColor& tint, QWidget* parent = nullptr);

    QColor tint() const { return m_tint; }
    // Where the knob is drawn: 0 off … 1 on (animated).
    qreal knob() const { return m_knob; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool on, bool animated);

    QColor m_tint;
    qreal m_knob = 0;
    QVariantAnimation* m_slide;
};
