// The word-cell table: the 0..65535 cell range, the refusal of a value above
// it, and silent programmatic writes.
#include "support/word_cells.h"
#include "toolkit/word_table.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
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

// Five digits are taken as typed; a value above 65535 is refused (the cell
// keeps its value) and reported, never cut to four digits or wrapped.
TEST(WordTables, CellsTakeOnlyZeroTo65535) {
    WordTable five(Rows(31), {"X", "Y", "CTO", "INT", "ITO"}, 1);
    WordTable one(Rows(32), {"HOLD"}, 10);
    QSignalSpy fiveRefused(&five, &WordTable::valueRefused);
    QSignalSpy oneRefused(&one, &WordTable::valueRefused);
    struct Case {
        WordTable* table;
        QString text;
        int expected;
        int refused; // the value reported as refused, 0 for none
    };
    for (const Case& c :
         {Case{&five, "12345", 12345, 0}, Case{&five, "70000", 12345, 70000},
          Case{&five, "65535", 65535, 0}, Case{&five, "65536", 65535, 65536},
          Case{&five, "0", 0, 0}, Case{&one, "70000", 10, 70000}, Case{&one, "99999", 10, 99999},
          Case{&one, "999999", 10, 99999}, Case{&one, "-5", 5, 0}}) {
        SCOPED_TRACE(c.text.toStdString());
        QSignalSpy& refused = c.table == &five ? fiveRefused : oneRefused;
        refused.clear();
        const int value = EnterIntoCell(*c.table, 3, 0, c.text);
        EXPECT_EQ(value, c.expected);
        ASSERT_EQ(refused.count(), c.refused != 0 ? 1 : 0);
        if (c.refused != 0)
            EXPECT_EQ(refused[0], QVariantList({3, 0, c.refused}));
    }
}

// While the typed value is above the range the editor is red and says why.
TEST(WordTables, TheEditorShowsAValueAboveTheRange) {
    WordTable table(Rows(31), {"X", "Y", "CTO", "INT", "ITO"}, 1);
    const QModelIndex index = table.model()->index(0, 0);
    std::unique_ptr<QWidget> editor(
        table.itemDelegate()->createEditor(table.viewport(), QStyleOptionViewItem(), index));
    auto* spin = qobject_cast<QSpinBox*>(editor.get());
    ASSERT_NE(spin, nullptr);
    for (const char* text : {"6553", "65536", "6553"}) {
        spin->selectAll();
        QTest::keyClicks(spin, QString::fromLatin1(text));
        const bool over = spin->value() > 65535;
        EXPECT_EQ(spin->styleSheet().contains(QStringLiteral("background")), over) << text;
        EXPECT_EQ(spin->toolTip(), over ? toolkit::WordRefusedText(65536) : QString()) << text;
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
