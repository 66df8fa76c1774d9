#pragma once

#include "system/DiskFigures.h"

#include <QWidget>

// What the scan's findings take of the used space: one coloured segment per
// sized finding (at most six, duplicates left out) on a pale remainder, with
// a one-line legend under it.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    explicit UsageBar(QWidget* parent = nullptr);

    void setReport(const DiskReport& report);
    const QList<DiskFigures::Segment>& segments() const { return m_segments; }
    double scale() const { return m_scale; }

    QSize sizeHint() const override { return {300, 10 + 6 + 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DiskFigures::Segment> m_segments;
    double m_scale = 1;
};
