#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One entry of the chart's legend: a short bar in the series' colour, its
// title and its current percent.
class LegendEntry : public QWidget {
    Q_OBJECT
public:
    LegendEntry(const QColor& colour, QWidget* parent = nullptr);

    void set(const QString& title, const QString& value);
    QString title() const { return m_title; }
    QString value() const { return m_value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    QString m_title;
    QString m_value;
};
