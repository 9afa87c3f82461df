/*
 * Serves borrowed record columns to a Qt table view, formatting a cell when the view asks for it.
 * SetColumns swaps the data under a model reset, and SetRowColours changes the tint of the COLOR
 * cells. data checks the index and picks the answer by role, taking the wording from Text, which
 * the panel's readout uses as well.
 */
#include "record/ui/review_lines_model.h"

#include "config/parameter_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace record {

ReviewLinesModel::ReviewLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReviewLinesModel::SetColumns(const RecordColumns* columns) {
    // The pointer changes between begin and end of the reset, so that views drop their old indexes
    // and ask for the row count again.
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void ReviewLinesModel::SetRowColours(const measure::RowColourTable& colours) {
    rowColours_ = colours;
    // Without rows the last index would be row -1, which is no valid cell to announce.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, Color), index(rowCount() - 1, Color), {Qt::BackgroundRole});
}

int ReviewLinesModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() || columns_ == nullptr ? 0 : int(columns_->size());
}

int ReviewLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString ReviewLinesModel::ColumnName(int column) {
    // The names stand in the order of the Column enum, which indexes them; a new column needs its
    // name at the same place.
    static const char* const names[kColumns] = {"LINE",  "DATE",  "TIME",    "RED",   "GREEN",
                                                "BLUE",  "X s",   "Y i",     "INT M", "delta C",
                                                "COLOR", "GROUP", "TRIGGER", "TEMP"};
    return column >= 0 && column < kColumns ? QString::fromLatin1(names[column]) : QString();
}

// Checks neither columns_ nor the line, so callers must do so first, as data does. An unknown
// column gives an empty string.
QString ReviewLinesModel::Text(std::size_t line, int column) const {
    const RecordColumns& c = *columns_;
    switch (column) {
    case Line:
        return QString::number(c.fileLine[line]);
    case Date:
        return DateText(c.time[line]);
    case Time:
        return TimeText(c.time[line]);
    case Red:
        return QString::number(c.red[line]);
    case Green:
        return QString::number(c.green[line]);
    case Blue:
        return QString::number(c.blue[line]);
    case X:
        return QString::number(c.x[line]);
    case Y:
        return QString::number(c.y[line]);
    case Int:
        return QString::number(c.intensity[line]);
    case DeltaC:
        return QString::number(c.deltaC[line]);
    case Color:
        return QString::number(c.color[line]);
    case Group:
        return QString::number(c.group[line]);
    case Trigger:
        return QString::number(c.trigger[line]);
    case Temp:
        return QString::number(c.temp[line]);
    }
    return {};
}

QVariant ReviewLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || columns_ == nullptr || std::size_t(index.row()) >= columns_->size())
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
        // Tested before the column, so the whole line is red, not just its COLOR cell.
        if (colour == kNoColour)
            return QBrush(QColor(0xC0, 0, 0));
        // Text turns white on a dark tint and black on a light one: RGB (0, 0, 128) has lightness
        // 64 and gets white, (255, 255, 128) has about 191 and gets black.
        if (index.column() == Color && colour < config::kTeachRows)
            return QBrush(QColor(QRgb(rowColours_[colour])).lightness() < 128 ? Qt::white
                                                                              : Qt::black);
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
