// The teach grid and the group and hold tables: shape, labels, colours and
// the 0..65535 cell range.
#include "config/ui/group_page.h"
#include "config/ui/parameter_page.h"
#include "teach/table_attributes.h"
#include "teach/ui/teach_grid.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using teach::TeachGrid;
using teach::WordTable;

namespace {

// Types the text into a cell's editor and commits it; returns the cell value.
int EnterIntoCell(WordTable& table, int row, int column, const QString& text) {
    const QModelIndex index = table.model()->index(row, column);
    QStyleOptionViewItem option;
    QAbstractItemDelegate* delegate = table.itemDelegate();
    std::unique_ptr<QWidget> editor(delegate->createEditor(table.viewport(), option, index));
    delegate->setEditorData(editor.get(), index);
    auto* spin = qobject_cast<QSpinBox*>(editor.get());
    EXPECT_NE(spin, nullptr);
    spin->selectAll();
    QTest::keyClicks(spin, text);
    delegate->setModelData(editor.get(), table.model(), index);
    return table.Value(row, column);
}

} // namespace

TEST(TeachGrid, HasThirtyOneRowsOfFiveWordsAndAColourColumn) {
    TeachGrid grid;
    ASSERT_EQ(grid.rowCount(), 31);
    ASSERT_EQ(grid.columnCount(), 6);
    for (int r = 0; r < 31; ++r) {
        EXPECT_EQ(grid.verticalHeaderItem(r)->text(), QString::number(r));
        EXPECT_EQ(grid.Row(r), (teach::GridRow{1, 1, 1, 1, 1}));
        EXPECT_EQ(grid.RowColour(r), teach::DefaultRowColours[static_cast<std::size_t>(r)]);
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

TEST(TeachGrid, ColumnLabelsFollowTheCalculationMode) {
    const std::vector<std::pair<int, QStringList>> cases = {
        {0, {"X", "Y", "CTO", "INT", "ITO"}},
        {1, {"s", "i", "siTO", "M", "MTO"}},
        {2, {"X", "Y", "INT", "TOL", ""}},
        {3, {"s", "i", "M", "TOL", ""}},
    };
    TeachGrid grid;
    for (const auto& [mode, labels] : cases) {
        grid.ApplyCalculationModeLabels(mode);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(grid.ValueLabel(c), labels[c]) << "mode " << mode << " column " << c + 1;
    }
}

TEST(WordTables, CellsTakeOnlyZeroTo65535) {
    TeachGrid grid;
    config::GroupPage groups;
    struct Case {
        WordTable* table;
        QString text;
        int expected;
    };
    for (const Case& c : {Case{&grid, "70000", 7000}, Case{&grid, "65535", 65535},
                          Case{&grid, "0", 0}, Case{groups.groupTable, "70000", 7000},
                          Case{groups.holdTable, "99999", 9999}, Case{groups.holdTable, "-5", 5}}) {
        SCOPED_TRACE(c.text.toStdString());
        const int value = EnterIntoCell(*c.table, 3, 0, c.text);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(GroupPage, TablesCarryVectorsAndHoldFail) {
    config::GroupPage groups;
    ASSERT_EQ(groups.groupTable->rowCount(), 31);
    ASSERT_EQ(groups.holdTable->rowCount(), 32);
    EXPECT_EQ(groups.groupTable->columnCount(), 2);
    EXPECT_EQ(groups.holdTable->verticalHeaderItem(0)->text(), QStringLiteral("FAIL"));
    for (int n = 0; n < 31; ++n) {
        EXPECT_EQ(groups.groupTable->verticalHeaderItem(n)->text(), QString::number(n));
        EXPECT_EQ(groups.holdTable->verticalHeaderItem(n + 1)->text(), QString::number(n));
        EXPECT_EQ(groups.Group(n), 0);
        EXPECT_EQ(groups.Hold(n + 1), 10);
        EXPECT_EQ(groups.holdTable->RowColour(n + 1), groups.groupTable->RowColour(n));
    }
    EXPECT_EQ(groups.Hold(0), 10);
    groups.PaintRowColour(7, 0xABCDEF);
    EXPECT_EQ(groups.groupTable->RowColour(7), 0xABCDEFu);
    EXPECT_EQ(groups.holdTable->RowColour(8), 0xABCDEFu);
}

TEST(Pages, FitANarrowTab) {
    config::ParameterPage parameters;
    config::GroupPage groups;
    for (QWidget* page : std::initializer_list<QWidget*>{&parameters, &groups}) {
        const QSize hint = page->minimumSizeHint();
        EXPECT_LE(hint.width(), 250) << page->metaObject()->className();
        EXPECT_LE(hint.height(), 460) << page->metaObject()->className();
    }
}

TEST(WordTables, OnlyOperatorEditsAreReported) {
    TeachGrid grid;
    QSignalSpy edits(&grid, &WordTable::valueEdited);
    grid.SetValue(1, 1, 77);
    grid.SetCellBackground(1, 1, WordTable::kRed);
    grid.PaintRowColour(1, 0x00FF00);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(EnterIntoCell(grid, 2, 4, "123"), 123);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].toInt(), 2);
    EXPECT_EQ(edits[0][1].toInt(), 4);
}
