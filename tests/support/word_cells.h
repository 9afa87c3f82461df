// Operator input into a word table's cell, through the cell's own editor.
#pragma once

#include "toolkit/word_table.h"

#include <QAbstractItemDelegate>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// Types the text into a cell's editor and commits it; returns the cell value.
inline int EnterIntoCell(toolkit::WordTable& table, int row, int column, const QString& text) {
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

} // namespace testsupport
