#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;

// A flat button whose face a function paints, reading whatever state it
// shows at paint time.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    // `hover`: under the pointer or pressed.
    using Face = std::function<void(QPainter&, const QRectF& box, bool hover)>;

    PaintedButton(QSize size, Face face, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }
    void setSize(QSize size);
    // The right button's handler (a context menu); none: the page's own.
    std::function<void(QPoint global)> onRightClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QSize m_size;
    Face m_face;
    bool m_hover = false;
};
