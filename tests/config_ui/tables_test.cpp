// The group and hold tables: shape, labels, colours and the 0..65535 cell
// range; both pages fit a narrow tab.
#include "config/ui/group_page.h"
#include "config/ui/parameter_page.h"
#include "support/word_cells.h"

#include <QHeaderView>
#include <gtest/gtest.h>

// The two hold cases type into the same cell, so their order matters: "99999" is refused and
// leaves the default 10, then "-5" ends as 5, because the minus sign does not count and the digit
// does.
TEST(GroupPage, TablesTakeOnlyZeroTo65535) {
    config::GroupPage groups;
    struct Case {
        toolkit::WordTable* table;
        QString text;
        int expected;
    };
    // Above 65535: refused, the cell keeps its value.
    for (const Case& c : {Case{groups.groupTable, "70000", 0}, Case{groups.holdTable, "99999", 10},
                          Case{groups.holdTable, "-5", 5}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(testsupport::EnterIntoCell(*c.table, 3, 0, c.text), c.expected);
    }
}

// The hold table has one row more than the group table: its row 0 is FAIL, so vector n sits in
// group row n and in hold row n + 1.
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
    // PaintRowColour takes the vector's number and colours both tables: 7 shows in group row 7 and
    // hold row 8.
    groups.PaintRowColour(7, 0xABCDEF);
    EXPECT_EQ(groups.groupTable->RowColour(7), 0xABCDEFu);
    EXPECT_EQ(groups.holdTable->RowColour(8), 0xABCDEFu);
}

TEST(Pages, FitANarrowTab) {
    config::ParameterPage parameters;
    config::GroupPage groups;
    // The list's type is spelled out because the two pointers differ in type, so none could be
    // deduced.
    for (QWidget* page : std::initializer_list<QWidget*>{&parameters, &groups}) {
        const QSize hint = page->minimumSizeHint();
        EXPECT_LE(hint.width(), 250) << page->metaObject()->className();
        EXPECT_LE(hint.height(), 460) << page->metaObject()->className();
    }
}
