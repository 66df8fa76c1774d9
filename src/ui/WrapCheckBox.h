#pragma once

#include <QCheckBox>

// A check box whose text wraps onto as many lines as its width needs,
// instead of running past the edge of its panel in a longer language.
class WrapCheckBox : public QCheckBox {
public:
    explicit WrapCheckBox(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    // Where the text starts: past the indicator and its gap.
    int indent() const;
    QRect textRect(int width) const;
};
