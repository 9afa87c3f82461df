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
