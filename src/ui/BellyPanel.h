#pragma once

#include <QWidget>

class QPainter;

// The standard panel background: the violet gradient with a lavender glow
// from the top-left corner. Put it behind a panel's content.
class BellyPanel : public QWidget {
    Q_OBJECT
public:
    explicit BellyPanel(QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};
