// The teach grid's shape, initial words and row colours.
#include "config/teach_table_view.h"
#include "teach/ui/teach_grid.h"

#include <gtest/gtest.h>

using teach::TeachGrid;
using toolkit::WordTable;

TEST(TeachGrid, HasThirtyOneRowsOfFiveWordsAndAColourColumn) {
    TeachGrid grid;
    ASSERT_EQ(grid.rowCount(), 31);
    ASSERT_EQ(grid.columnCount(), 6);
    for (int r = 0; r < 31; ++r) {
        EXPECT_EQ(grid.verticalHeaderItem(r)->text(), QString::number(r));
        EXPECT_EQ(grid.Row(r), (teach::GridRow{1, 1, 1, 1, 1}));
        EXPECT_EQ(grid.RowColour(r), config::DefaultRowColours[static_cast<std::size_t>(r)]);
        EXPECT_FALSE(grid.item(r, 5)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(grid.item(r, 0)->flags() & Qt::ItemIsEditable);
    }
    grid.PaintRowColour(4, 0x123456);
    EXPECT_EQ(grid.RowColour(4), 0x123456u);
    grid.SetRowLabelColour(4, WordTable::kGreen);
    EXPECT_EQ(grid.RowLabelColour(4), WordTable::kGreen);
    grid.SetRow(2, {1, 2, 3, 4, 65535});
    EXPECT_EQ(grid.Word(2, 4), 65535);
}

// Row() is read at every frame and keeps what it parsed: every way a cell
// changes (SetWord, an operator's edit, a replaced item) shows at once.
TEST(TeachGrid, RowFollowsEveryChangeOfItsCells) {
    TeachGrid grid;
    ASSERT_EQ(grid.Row(3), (teach::GridRow{1, 1, 1, 1, 1}));
    grid.SetWord(3, 0, 500);
    EXPECT_EQ(grid.Row(3), (teach::GridRow{500, 1, 1, 1, 1}));
    grid.item(3, 1)->setText(QStringLiteral("42")); // as an editor commits
    EXPECT_EQ(grid.Row(3), (teach::GridRow{500, 42, 1, 1, 1}));
    auto* replaced = new QTableWidgetItem; // owned by the grid
    replaced->setData(Qt::EditRole, 7);
    grid.setItem(3, 4, replaced);
    EXPECT_EQ(grid.Row(3), (teach::GridRow{500, 42, 1, 1, 7}));
}
