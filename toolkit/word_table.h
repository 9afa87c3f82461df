// A table of unsigned 16-bit word cells with a colour column at its right:
// the teach grid and the group and hold tables. Cells
// accept only 0 to 65535 (a five-digit entry above that is refused, and
// valueRefused says so); the colour column shows a row colour and is not
// editable. Programmatic writes are silent; valueEdited reports operator
// edits only.
#pragma once

#include <QStringList>
#include <QTableWidget>

#include <cstdint>

namespace toolkit {

// The message for an entry above 65535 that a cell refused.
QString WordRefusedText(int typed);

class WordTable : public QTableWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t kGreen = 0x008000;
    static constexpr std::uint32_t kRed = 0xFF0000;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    // rowLabels gives the number of rows; valueLabels the value columns.
    WordTable(const QStringList& rowLabels, const QStringList& valueLabels,
              std::uint16_t initialValue, QWidget* parent = nullptr);

    int ValueColumns() const { return valueColumns_; }
    int ColourColumn() const { return valueColumns_; }

    std::uint16_t Value(int row, int column) const;
    // Silent; an editor open on the cell closes without writing.
    void SetValue(int row, int column, std::uint16_t value);

    // Background of a value cell (0xRRGGBB).
    std::uint32_t CellBackground(int row, int column) const;
    void SetCellBackground(int row, int column, std::uint32_t colour);

    // Background of the colour column.
    std::uint32_t RowColour(int row) const;
    void PaintRowColour(int row, std::uint32_t colour);

    // Colour of the row label; 0 when none was set.
    std::uint32_t RowLabelColour(int row) const;
    void SetRowLabelColour(int row, std::uint32_t colour);
    // The label colour of a row in use (green) or not (red).
    static constexpr std::uint32_t ActiveRowColour(bool active) { return active ? kGreen : kRed; }
    // The labels of count rows from first on: the first `active` of them in
    // use, the others not.
    void MarkActiveRows(int first, int count, int active);

    // Closes or opens a value column for input.
    void SetColumnEditable(int column, bool editable);
    bool ColumnEditable(int column) const;

    void SetValueLabel(int column, const QString& label);
    QString ValueLabel(int column) const;
    // Labels of the value columns from the first on; extra labels are ignored.
    void SetValueLabels(const QStringList& labels);

Q_SIGNALS:
    // A value cell was changed by the operator.
    void valueEdited(int row, int column);
    // The operator entered a value above 65535 into a value cell; the cell
    // kept its value.
    void valueRefused(int row, int column, int typed);

private:
    QTableWidgetItem* ValueItem(int row, int column) const;
    int valueColumns_;
};

} // namespace toolkit
