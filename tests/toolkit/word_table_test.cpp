// The word-cell table: the 0..65535 cell range and silent programmatic writes.
#include "support/word_cells.h"
#include "toolkit/word_table.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::EnterIntoCell;
using toolkit::WordTable;

namespace {

// Labels count up from 0: Rows(31) gives "0" to "30".
QStringList Rows(int count) {
    QStringList labels;
    for (int r = 0; r < count; ++r)
        labels << QString::number(r);
    return labels;
}

} // namespace

TEST(WordTables, CellsTakeOnlyZeroTo65535) {
    WordTable five(Rows(31), {"X", "Y", "CTO", "INT", "ITO"}, 1);
    WordTable one(Rows(32), {"HOLD"}, 10);
    struct Case {
        WordTable* table;
        QString text;
        int expected;
    };
    // The results show that a keystroke is refused, not the whole text: the last 0 of 70000 would
    // pass 65535, so 7000 stays, and the minus of -5 is dropped, which leaves 5.
    for (const Case& c :
         {Case{&five, "70000", 7000}, Case{&five, "65535", 65535}, Case{&five, "0", 0},
          Case{&one, "70000", 7000}, Case{&one, "99999", 9999}, Case{&one, "-5", 5}}) {
        SCOPED_TRACE(c.text.toStdString());
        const int value = EnterIntoCell(*c.table, 3, 0, c.text);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(WordTables, OnlyOperatorEditsAreReported) {
    WordTable table(Rows(31), {"X", "Y", "CTO", "INT", "ITO"}, 1);
    QSignalSpy edits(&table, &WordTable::valueEdited);
    table.SetValue(1, 1, 77);
    table.SetCellBackground(1, 1, WordTable::kRed);
    table.PaintRowColour(1, 0x00FF00);
    // Two labels for five columns: the first two are replaced and column 2 keeps "CTO".
    table.SetValueLabels({"s", "i"});
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(table.ValueLabel(1), QStringLiteral("i"));
    EXPECT_EQ(table.ValueLabel(2), QStringLiteral("CTO"));
    EXPECT_EQ(EnterIntoCell(table, 2, 4, "123"), 123);
    // An assertion, since edits[0] below must exist. Its first two arguments are the row and the
    // column.
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].toInt(), 2);
    EXPECT_EQ(edits[0][1].toInt(), 4);
}
