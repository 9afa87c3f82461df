/*
 * Builds a table whose items all exist from construction on, so the accessors use them without a
 * null check and need a row from 0 to kTeachRowCount - 1. Edits by the operator leave through
 * descriptionEdited, while texts set by the program stay silent. Colours go in and out as plain
 * 24-bit RGB numbers.
 */
#include "teach/ui/row_description_table.h"

#include "teach/table_attributes.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace teach {

namespace {

QColor ToColor(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu));
}
// QColor::rgb() carries alpha in the top byte; the mask drops it, so 0xFFE0E0E0 comes back as
// 0xE0E0E0 and equals the number that was set.
std::uint32_t FromColor(const QColor& colour) {
    return colour.rgb() & 0xFFFFFFu;
}

} // namespace

RowDescriptionTable::RowDescriptionTable(QWidget* parent)
    : QTableWidget(kTeachRowCount, 2, parent) {
    setHorizontalHeaderLabels({QStringLiteral("SPECIFICATION"), QString()});
    for (int r = 0; r < kTeachRowCount; ++r) {
        setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r)));
        setItem(r, kTextColumn, new QTableWidgetItem);
        auto* colour = new QTableWidgetItem;
        // Enabled alone, without the editable or selectable flag, keeps the colour cell from being
        // typed into or selected.
        colour->setFlags(Qt::ItemIsEnabled);
        colour->setBackground(ToColor(config::DefaultRowColours[static_cast<std::size_t>(r)]));
        setItem(r, kColourColumn, colour);
    }
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(16);
    horizontalHeader()->setSectionResizeMode(kTextColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(kColourColumn, QHeaderView::Fixed);
    setColumnWidth(kColourColumn, 18);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Connected after the items are filled, so construction reports no edits. itemChanged also
    // fires for a new background, hence the column test.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kTextColumn)
            Q_EMIT descriptionEdited(item->row(), item->text());
    });
}

QString RowDescriptionTable::Description(int row) const {
    return item(row, kTextColumn)->text();
}

void RowDescriptionTable::SetDescription(int row, const QString& text) {
    // setText raises itemChanged, which would otherwise be reported as an operator's edit.
    const QSignalBlocker quiet(this);
    item(row, kTextColumn)->setText(text);
}

std::uint32_t RowDescriptionTable::RowColour(int row) const {
    return FromColor(item(row, kColourColumn)->background().color());
}

void RowDescriptionTable::PaintRowColour(int row, std::uint32_t colour) {
    const QSignalBlocker quiet(this);
    item(row, kColourColumn)->setBackground(ToColor(colour));
}

// A label painted black also reads as 0, the same as one with no colour set.
std::uint32_t RowDescriptionTable::RowLabelColour(int row) const {
    const QBrush brush = verticalHeaderItem(row)->foreground();
    return brush.style() == Qt::NoBrush ? 0 : FromColor(brush.color());
}

void RowDescriptionTable::SetRowLabelColour(int row, std::uint32_t colour) {
    verticalHeaderItem(row)->setForeground(ToColor(colour));
}

} // namespace teach

#include "moc_row_description_table.cpp"
