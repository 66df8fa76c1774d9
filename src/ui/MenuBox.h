#pragma once

#include <QComboBox>

// A pop-up menu in the panel's colours, with a chevron of its own.
class MenuBox : public QComboBox {
    Q_OBJECT
public:
    explicit MenuBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
