#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// The card of a panel page: the content padded 18 inside a rounded violet
// card with the accent's glow and outline, 12 of margin outside. The card is
// `width` wide and grows to the hub's panel height (PanelFill).
class PanelCard : public QWidget {
    Q_OBJECT
public:
    PanelCard(const QColor& accent, QWidget* content, QWidget* parent = nullptr);
    PanelCard(const QColor& accent, double width, QWidget* content, QWidget* parent = nullptr);

    QColor accent() const { return m_accent; }
    double cardWidth() const { return m_width; }
    // The rounded card inside the outer margin.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QColor m_accent;
    double m_width;
};
