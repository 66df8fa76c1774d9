/*
 * Wraps items into rows at the sizes they ask for. arrange() alone decides where rows break:
 * sizeThatFits() adds up its rows for the size queries, and setGeometry() places the items from
 * the same kind of rows. Both sides take their sizes from idealSizes(), which keeps the measured
 * height and the placed rows in step. The layout owns its items and deletes them in its
 * destructor.
 */
#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

FlowLayout::FlowLayout(QWidget* parent, qreal spacing)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() removes the item before it is deleted and returns null once the list is empty,
    // which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QList<FlowLayout::Row> FlowLayout::arrange(const QList<QSizeF>& sizes, qreal width, qreal spacing)
{
    // Starting with an empty row keeps rows.last() valid, and an empty list still gives one row of
    // height 0.
    QList<Row> rows{Row{}};
    for (int i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes.at(i).width();
        const qreal h = sizes.at(i).height();
        Row& last = rows.last();
        // With width 100 and spacing 6, items 40, 54 and 10 wide give a first row of 40 + 6 + 54 =
        // 100 and a second row of 10.
        if (!last.items.isEmpty() && last.width + spacing + w > width) {
            // Appending may move the rows in memory, so the reference last must not be used after
            // this.
            rows.append(Row{{i}, w, h});
            continue;
        }
        last.width = last.items.isEmpty() ? w : last.width + spacing + w;
        last.height = std::max(last.height, h);
        last.items.append(i);
    }
    return rows;
}

QSizeF FlowLayout::sizeThatFits(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing)
{
    const QList<Row> rows =
        arrange(sizes, width.value_or(std::numeric_limits<qreal>::infinity()), spacing);
    qreal height = 0;
    qreal widest = 0;
    for (const Row& row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    // There is one gap fewer than there are rows; arrange() returns at least one row, so the
    // factor is never negative.
    height += spacing * qreal(rows.size() - 1);
    return {width.value_or(widest), height};
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

QList<QSizeF> FlowLayout::idealSizes() const
{
    QList<QSizeF> sizes;
    // Empty items, such as hidden widgets, stay in the list at size 0, because the indices in a
    // Row must match m_items.
    for (QLayoutItem* item : m_items)
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const QSizeF size = sizeThatFits(idealSizes(), qreal(width - m.left() - m.right()), m_spacing);
    return int(std::ceil(size.height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    // Without a width nothing wraps, so the hint is that of one long row.
    const QSizeF size = sizeThatFits(idealSizes(), std::nullopt, m_spacing);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))).grownBy(m);
}

QSize FlowLayout::minimumSize() const
{
    // Every item could stand on a row of its own, so the largest single minimum is enough here;
    // the height of wrapped rows comes from heightForWidth().
    QSize widest;
    for (QLayoutItem* item : m_items)
        widest = widest.expandedTo(item->minimumSize());
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QSizeF> sizes = idealSizes();
    qreal y = area.top();
    for (const Row& row : arrange(sizes, area.width(), m_spacing)) {
        // Positions stay fractional and are rounded only when an item is placed, so rounding
        // errors do not add up along a row.
        qreal x = area.left();
        for (int index : row.items) {
            const QSizeF size = sizes.at(index);
            // Shorter items sit at the row's top.
            m_items.at(index)->setGeometry(QRect(QPoint(int(std::round(x)), int(std::round(y))), size.toSize()));
            x += size.width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
}
