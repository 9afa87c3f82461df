/*
 * Presents recorded lines as a table: line number, date and time first, then the frame's recorded
 * columns. The model keeps a pointer to the columns and its own row count, which moves only in
 * SetColumns and ColumnsGrew, so the view learns of new lines through those calls. Cell texts are
 * made on request, and the row colours arrive separately through SetRowColours.
 */
#include "record/ui/review_lines_model.h"

#include "config/parameter_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <cmath>

namespace record {

// Picks whichever of black and white contrasts more with the background. Pure blue has luminance
// 0.0722, giving black about 2.4 and white about 8.6, so white; pure red has 0.2126, giving about
// 5.3 against 4.0, so black.
QColor TextColourOn(const QColor& background) {
    // Relative luminance of sRGB; the contrast ratio with black is
    // (L + 0.05) / 0.05, with white 1.05 / (L + 0.05).
    const auto linear = [](double c) {
        // The weights below apply to linear light, so each channel (0 to 1) first loses its sRGB
        // gamma.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(background.redF()) +
                             0.7152 * linear(background.greenF()) +
                             0.0722 * linear(background.blueF());
    const double onBlack = (luminance + 0.05) / 0.05;
    const double onWhite = 1.05 / (luminance + 0.05);
    return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

ReviewLinesModel::ReviewLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReviewLinesModel::SetColumns(const RecordColumns* columns) {
    beginResetModel();
    columns_ = columns;
    rows_ = columns_ != nullptr ? int(columns_->size()) : 0;
    endResetModel();
}

void ReviewLinesModel::ColumnsGrew() {
    const int rows = columns_ != nullptr ? int(columns_->size()) : 0;
    // With no new line the last row would come before the first in beginInsertRows.
    if (rows <= rows_)
        return;
    // The last row is inclusive: growing from 10 to 13 lines announces rows 10 to 12.
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
}

void ReviewLinesModel::SetRowColours(const measure::RowColourTable& colours) {
    rowColours_ = colours;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, Color), index(rowCount() - 1, Color), {Qt::BackgroundRole});
}

int ReviewLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ReviewLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString ReviewLinesModel::ColumnName(int column) {
    switch (column) {
    case Line:
        return QStringLiteral("LINE");
    case Date:
        return QStringLiteral("DATE");
    case Time:
        return QStringLiteral("TIME");
    default:
        break;
    }
    // The frame's recorded columns under their record-file names.
    if (column < Red || column >= kColumns)
        return {};
    // Relies on the column enum from Red onwards keeping the order of kFrameColumns.
    const std::string_view name =
        sensor::kFrameColumns[static_cast<std::size_t>(column - Red)].recordName;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Checks neither the pointer nor the line; data() does both before calling.
QString ReviewLinesModel::Text(std::size_t line, int column) const {
    const RecordColumns& c = *columns_;
    switch (column) {
    case Line:
        return QString::number(c.fileLine[line]);
    case Date:
        return DateText(c.time[line]);
    case Time:
        return TimeText(c.time[line]);
    default:
        break;
    }
    if (column < Red || column >= kColumns)
        return {};
    return QString::number(c.Value(column - Red, line));
}

QVariant ReviewLinesModel::data(const QModelIndex& index, int role) const {
    // Tested against rows_, not the columns' size, so lines appended but not yet announced stay
    // out.
    if (!index.isValid() || columns_ == nullptr || index.row() >= rows_)
        return {};
    const std::size_t line = std::size_t(index.row());
    const std::uint16_t colour = columns_->color[line];
    switch (role) {
    case Qt::DisplayRole:
        return Text(line, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (index.column() == Color && colour < config::kTeachRows)
            return QBrush(QColor(QRgb(rowColours_[colour])));
        return {};
    case Qt::ForegroundRole:
        // Comes before the column test, so a line without a colour is red across its whole row;
        // only its Color cell is also bold.
        if (colour == kNoColour)
            return QBrush(QColor(0xC0, 0, 0));
        if (index.column() == Color && colour < config::kTeachRows)
            return QBrush(TextColourOn(QColor(QRgb(rowColours_[colour]))));
        return {};
    case Qt::FontRole:
        if (colour == kNoColour && index.column() == Color) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant ReviewLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return ColumnName(section);
    return {};
}

} // namespace record

#include "moc_review_lines_model.cpp"
