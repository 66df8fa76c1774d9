#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// A small straight-line chart of fractions over the whole width, with no
// grid or labels: the disk's free-space trend.
class Sparkline : public QWidget {
    Q_OBJECT
public:
    explicit Sparkline(QWidget* parent = nullptr);

    void set(const QList<double>& values, const QColor& color, bool fill);
    const QList<double>& values() const { return m_values; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_values;
    QColor m_color;
    bool m_fill = false;
};
