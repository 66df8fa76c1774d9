#pragma once

#include "convert/views/OverlayPanel.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// A card's panel: a white rounded card at the bottom of the panel with a
// tail pointing down at the monster, popping up with a spring. The kinds
// lay out their body and buttons; a button acts on release over itself.
class CardView : public OverlayPanel {
    Q_OBJECT
public:
    struct Button {
        QRectF rect; // panel coordinates
        QString icon;
        QString text;
        bool primary = false;
        std::function<void()> action;
        QString tip{};
        bool plain = false; // a bare symbol (the close button)
    };

    explicit CardView(QSize size);

    // The card without its tail, in panel coordinates.
    QRectF body() const;
    // Laid out for the card as it is now.
    const QList<Button>& buttons() const;

protected:
    virtual double bodyHeight() const = 0;
    // Lays out the buttons for `body` (called before painting).
    virtual void layOut(const QRectF& body) const = 0;
    virtual void paintBody(QPainter& p, const QRectF& body) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    mutable QList<Button> m_buttons;

private:
    std::optional<int> buttonAt(QPointF point) const;
    void paintButton(QPainter& p, const Button& button, bool hover) const;

    std::optional<int> m_hover;
    std::optional<int> m_pressed;
};
