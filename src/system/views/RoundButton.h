#pragma once

#include <QAbstractButton>
#include <QString>

// A plain 22 × 22 button of the machine page: a symbol on a faint circle
// (the row's quit cross, a finding's magnifier).
class RoundButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundButton(const QString& symbol, const QString& tip, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
