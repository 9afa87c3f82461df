// The lines of the record file under review as a table: the file's line
// number, DATE, TIME and the recorded frame columns (named and ordered as
// the frame-column table has them), read from the columns as they are shown
// (no copy per cell). The COLOR cell takes the colour of its teach
// row; a line without a colour (COLOR 255) shows it in bold red.
#pragma once

#include "measure/row_colours.h"
#include "record/record_review.h"

#include <QAbstractTableModel>
#include <QColor>

namespace record {

// Black or white, whichever stands out more on the background by its
// relative luminance (so red, yellow and lime take black digits, blue,
// dark green and purple white ones).
QColor TextColourOn(const QColor& background);

class ReviewLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReviewLinesModel(QObject* parent = nullptr);

    enum Column {
        Line,
        Date,
        Time,
        Red,
        Green,
        Blue,
        X,
        Y,
        Int,
        DeltaC,
        Color,
        Group,
        Trigger,
        Temp
    };
    static constexpr int kColumns = Temp + 1;
    // From RED on, the recorded frame columns in word order.
    static_assert(kColumns - Red == kRecordedColumns);

    // The columns shown (none: an empty table); they outlive their use here.
    void SetColumns(const RecordColumns* columns);
    // The columns shown took more lines (a recording): their rows are added.
    void ColumnsGrew();
    void SetRowColours(const measure::RowColourTable& colours);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell, as the table shows it.
    QString Text(std::size_t line, int column) const;
    static QString ColumnName(int column);

private:
    const RecordColumns* columns_ = nullptr;
    int rows_ = 0; // the lines the views were told of
    measure::RowColourTable rowColours_{};
};

} // namespace record
