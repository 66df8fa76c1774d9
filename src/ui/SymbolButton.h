#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

// A flat panel button: an optional symbol before its text, on an optional
// capsule. Lighter under the pointer.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Style {
        QFont font;
        QColor text;
        QColor fill = Qt::transparent; // the capsule; none when transparent
        int padX = 0;
        int padY = 0;
        int spacing = 5; // between the symbol and the text
    };

    // `symbol`: the resource path of a Symbol, or empty for text alone.
    SymbolButton(const QString& symbol, const QString& text, const Style& style, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double symbolSize() const;

    QString m_symbol;
    Style m_style;
    bool m_hover = false;
};
