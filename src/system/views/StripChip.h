#pragma once

#include "system/MachineFigures.h"

#include <QWidget>

// One figure of the machine page's live strip: a symbol and a title over
// the value, on a faint rounded card that takes its share of the width.
class StripChip : public QWidget {
    Q_OBJECT
public:
    explicit StripChip(QWidget* parent = nullptr);

    void setChip(const MachineFigures::StripChip& chip);
    const MachineFigures::StripChip& chip() const { return m_chip; }

    QSize sizeHint() const override { return {80, 6 + 14 + 2 + 17 + 6}; }
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MachineFigures::StripChip m_chip;
};
