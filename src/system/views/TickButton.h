#pragma once

#include <QAbstractButton>

// A plain button showing the page's tick box beside its text ("Select
// all" / "Deselect all").
class TickButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TickButton(QWidget* parent = nullptr);

    void set(bool on, const QString& text);
    bool on() const { return m_on; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};
