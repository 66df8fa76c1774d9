#pragma once

#include <QLayout>
#include <QList>
#include <QSizeF>

#include <optional>

// A row layout that wraps: items keep their ideal size and go on the current
// row while they fit, else start a new one. The same spacing lies between the
// items of a row and between rows.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    struct Row {
        QList<int> items; // indices, in order
        qreal width = 0;
        qreal height = 0;
    };

    explicit FlowLayout(QWidget* parent = nullptr, qreal spacing = 6);
    ~FlowLayout() override;

    qreal flowSpacing() const { return m_spacing; }

    // The rows for `width`. An item that makes its row exactly as wide as the
    // width still joins it; the first item of a row is always placed.
    static QList<Row> arrange(const QList<QSizeF>& sizes, qreal width, qreal spacing);
    // The size taken: the given width (the widest row when none is given) by
    // the rows' heights plus the spacing between them.
    static QSizeF sizeThatFits(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> idealSizes() const;

    QList<QLayoutItem*> m_items;
    qreal m_spacing;
};
