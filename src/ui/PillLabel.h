#pragma once

#include "ui/Pill.h"

#include <QAbstractButton>

class QVariantAnimation;

// A button drawn as a capsule: lighter under the pointer, shrunk to 0.93
// while pressed, faded to 0.4 when disabled. Built through Pill::makeBody.
class PillLabel : public QAbstractButton {
    Q_OBJECT
public:
    PillLabel(const QString& label, const Pill& style, QWidget* parent = nullptr);

    const Pill& style() const { return m_style; }
    bool hover() const { return m_hover; }
    // What is drawn right now (animated values).
    qreal highlight() const { return m_highlight; } // white overlay, 0 … 0.14
    qreal scale() const { return m_scale; }         // 0.93 … 1
    qreal drawnOpacity() const { return isEnabled() ? 1.0 : 0.4; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void animateHighlight();
    void animateScale();

    Pill m_style;
    bool m_hover = false;
    qreal m_highlight = 0;
    qreal m_scale = 1;
    QVariantAnimation* m_highlightAnim;
    QVariantAnimation* m_scaleAnim;
};
