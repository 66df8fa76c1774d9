#pragma once

#include <QWidget>

// A plain slider from 0 to 100 without steps, in the page's colours: a
// faint track, the part up to the knob in the accent, a white knob.
class SizeSlider : public QWidget {
    Q_OBJECT
public:
    explicit SizeSlider(const QColor& tint, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Shows `value` without reporting it.
    void setValue(double value);
    // As if the user moved the knob to `value`: shows and reports it.
    void drag(double value);

    QSize sizeHint() const override { return {160, 20}; }

signals:
    void moved(double value);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr double kKnob = 16;
    double valueAt(double x) const;

    QColor m_tint;
    double m_value = 50;
};
