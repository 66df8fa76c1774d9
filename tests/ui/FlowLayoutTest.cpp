#include "ui/FlowLayout.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

QList<QList<int>> rowsOf(const QList<FlowLayout::Row>& rows)
{
    QList<QList<int>> out;
    for (const FlowLayout::Row& row : rows)
        out.append(row.items);
    return out;
}

TEST(FlowLayoutArrange, WrapsOnlyWhenTheNextItemWouldOverflow)
{
    const QList<QSizeF> three{{50, 10}, {50, 20}, {50, 14}};
    const struct {
        qreal width;
        QList<QList<int>> rows;
        QSizeF size;
    } cases[] = {
        {162, {{0, 1, 2}}, {162, 20}},          // 50 + 6 + 50 + 6 + 50 = 162 still fits
        {161, {{0, 1}, {2}}, {161, 20 + 6 + 14}},
        {50, {{0}, {1}, {2}}, {50, 10 + 6 + 20 + 6 + 14}},
        {10, {{0}, {1}, {2}}, {10, 10 + 6 + 20 + 6 + 14}}, // each alone, at its own width
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rowsOf(FlowLayout::arrange(three, c.width, 6)), c.rows) << c.width;
        EXPECT_EQ(FlowLayout::sizeThatFits(three, c.width, 6), c.size) << c.width;
    }
    const QList<FlowLayout::Row> rows = FlowLayout::arrange(three, 161, 6);
    EXPECT_EQ(rows.at(0).width, 106);
    EXPECT_EQ(rows.at(1).width, 50);
}

TEST(FlowLayoutArrange, UnboundedAndEmpty)
{
    EXPECT_EQ(FlowLayout::sizeThatFits({}, std::nullopt, 6), QSizeF(0, 0));
    EXPECT_EQ(FlowLayout::sizeThatFits({}, 120, 6), QSizeF(120, 0));
    // No width proposed: one row, as wide as its items.
    EXPECT_EQ(FlowLayout::sizeThatFits({{50, 10}, {300, 12}, {20, 30}}, std::nullopt, 6), QSizeF(382, 30));
    // A wide item sits alone at its full width, and wrapping goes on after it.
    EXPECT_EQ(rowsOf(FlowLayout::arrange({{20, 5}, {500, 5}, {20, 5}, {20, 5}}, 100, 4)),
              (QList<QList<int>>{{0}, {1}, {2, 3}}));
}

} // namespace
