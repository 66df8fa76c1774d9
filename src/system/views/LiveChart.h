#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>

#include <optional>

// Line charts of fractions over a fixed number of sample slots, over a
// percent grid with time labels. It keeps no history: its owner hands it
// the series on every change.
class LiveChart : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QList<double> values; // oldest first, fractions 0…1
        QColor color;
        bool fill = false;    // a gradient area under the line
    };

    // Room above the plot for the top label and a marker on the top line,
    // which stick out above it: the widget is this much taller than the
    // chart it draws.
    static constexpr int overhang = 7;

    explicit LiveChart(int capacity, QWidget* parent = nullptr);

    void setSeries(const QList<Series>& series);
    const QList<Series>& series() const { return m_series; }
    int capacity() const { return m_capacity; }

    // The smooth curve through `points`; with a baseline, the closed area
    // between it and the baseline.
    static QPainterPath curve(const QList<QPointF>& points, std::optional<double> baseline = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_capacity;
    QList<Series> m_series;
};
