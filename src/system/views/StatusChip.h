#pragma once

#include "system/MachineFigures.h"

#include <QWidget>

// The memory-pressure chip in the machine page's header: a dot and a word
// on a capsule tinted in the level's colour.
class StatusChip : public QWidget {
    Q_OBJECT
public:
    explicit StatusChip(QWidget* parent = nullptr);

    void setChip(const MachineFigures::Chip& chip);
    const MachineFigures::Chip& chip() const { return m_chip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MachineFigures::Chip m_chip;
};
