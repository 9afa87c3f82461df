#include "toolkit/word_table.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>

namespace toolkit {

namespace {

constexpr int kMaxWord = 65535;
// The editor takes five digits whatever they make, so that a value above the
// range is refused visibly instead of losing its last digit as typed.
constexpr int kMaxTyped = 99999;
const QString kOverRangeStyle = QStringLiteral("background-color: #FF8080;");

QColor ToColor(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu));
}
// rgb() includes the alpha byte; masking it lets the result compare equal to constants such as
// kGreen.
std::uint32_t FromColor(const QColor& colour) {
    return colour.rgb() & 0xFFFFFFu;
}

// Edits a word cell in a spin box of five digits; a value above 65535 turns
// the editor red while typed and is refused (not wrapped) when committed,
// which the table reports through valueRefused.
class WordCellDelegate : public QStyledItemDelegate {
public:
    explicit WordCellDelegate(WordTable* table) : QStyledItemDelegate(table), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* editor = new QSpinBox(parent);
        editor->setRange(0, kMaxTyped);
        editor->setFrame(false);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        QObject::connect(editor, &QSpinBox::valueChanged, editor, [editor](int value) {
            const bool over = value > kMaxWord;
            editor->setStyleSheet(over ? kOverRangeStyle : QString());
            editor->setToolTip(over ? WordRefusedText(value) : QString());
        });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* spin = static_cast<QSpinBox*>(editor);
        spin->interpretText();
        const int value = spin->value();
        if (value > kMaxWord) {
            Q_EMIT table_->valueRefused(index.row(), index.column(), value);
            return;
        }
        if (value >= 0)
            model->setData(index, value, Qt::EditRole);
    }

private:
    WordTable* table_;
};

} // namespace

QString WordRefusedText(int typed) {
    return QStringLiteral("%1 IS ABOVE %2! \nA cell takes 0 to %2; it keeps its value.")
        .arg(typed)
        .arg(kMaxWord);
}

WordTable::WordTable(const QStringList& rowLabels, const QStringList& valueLabels,
                     std::uint16_t initialValue, QWidget* parent)
    : QTableWidget(static_cast<int>(rowLabels.size()), static_cast<int>(valueLabels.size()) + 1,
                   parent),
      valueColumns_(static_cast<int>(valueLabels.size())) {
    // setItemDelegate does not take ownership; the table as parent deletes the delegate.
    setItemDelegate(new WordCellDelegate(this));
    QStringList headers = valueLabels;
    headers << QString();
    setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rowCount(); ++r) {
        setVerticalHeaderItem(r, new QTableWidgetItem(rowLabels[r]));
        for (int c = 0; c < valueColumns_; ++c) {
            auto* item = new QTableWidgetItem;
            item->setData(Qt::EditRole, int{initialValue});
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setBackground(ToColor(kWhite));
            setItem(r, c, item);
        }
        auto* colour = new QTableWidgetItem;
        // Enabled alone leaves the colour cell neither selectable nor editable.
        colour->setFlags(Qt::ItemIsEnabled);
        colour->setBackground(ToColor(kWhite));
        setItem(r, ColourColumn(), colour);
    }
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(16);
    horizontalHeader()->setMinimumSectionSize(14);
    horizontalHeader()->setDefaultSectionSize(48);
    setColumnWidth(ColourColumn(), 18);
    horizontalHeader()->setStretchLastSection(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);

    // Connected after the cells are filled, so the initial values are not reported. The column
    // test leaves out the colour column: with three value columns, 0 to 2 are reported and 3 is
    // not.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() < valueColumns_)
            Q_EMIT valueEdited(item->row(), item->column());
    });
}

QTableWidgetItem* WordTable::ValueItem(int row, int column) const {
    return item(row, column);
}

std::uint16_t WordTable::Value(int row, int column) const {
    return static_cast<std::uint16_t>(ValueItem(row, column)->data(Qt::EditRole).toInt());
}

void WordTable::SetValue(int row, int column, std::uint16_t value) {
    // An editor open on the cell would show the old text and write it back
    // when it closes: the new value replaces what was being typed there.
    if (state() == QAbstractItemView::EditingState) {
        // indexWidget finds an editor on this cell only, so typing in another cell goes on
        // undisturbed. closeEditor by itself does not commit the text.
        if (QWidget* editor = indexWidget(model()->index(row, column)))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Blocks the table's signals, and with them valueEdited, but not the model's, so the view
    // still repaints the cell.
    const QSignalBlocker quiet(this);
    ValueItem(row, column)->setData(Qt::EditRole, int{value});
}

std::uint32_t WordTable::CellBackground(int row, int column) const {
    return FromColor(item(row, column)->background().color());
}

void WordTable::SetCellBackground(int row, int column, std::uint32_t colour) {
    const QSignalBlocker quiet(this);
    item(row, column)->setBackground(ToColor(colour));
}

std::uint32_t WordTable::RowColour(int row) const {
    return CellBackground(row, ColourColumn());
}

void WordTable::PaintRowColour(int row, std::uint32_t colour) {
    SetCellBackground(row, ColourColumn(), colour);
}

std::uint32_t WordTable::RowLabelColour(int row) const {
    const QBrush brush = verticalHeaderItem(row)->foreground();
    // A label without a colour of its own has an empty brush. A label set to black also gives 0,
    // so the caller cannot tell the two apart.
    return brush.style() == Qt::NoBrush ? 0 : FromColor(brush.color());
}

void WordTable::SetRowLabelColour(int row, std::uint32_t colour) {
    verticalHeaderItem(row)->setForeground(ToColor(colour));
}

void WordTable::MarkActiveRows(int first, int count, int active) {
    for (int n = 0; n < count; ++n)
        SetRowLabelColour(first + n, ActiveRowColour(n < active));
}

void WordTable::SetColumnEditable(int column, bool editable) {
    // A change of flags or foreground also raises itemChanged, which would report an edit for each
    // row.
    const QSignalBlocker quiet(this);
    for (int r = 0; r < rowCount(); ++r) {
        QTableWidgetItem* cell = item(r, column);
        // Only the editable bit changes; the cell stays enabled and selectable. The text colour is
        // copied from the palette now and does not follow a later palette change.
        cell->setFlags(editable ? cell->flags() | Qt::ItemIsEditable
                                : cell->flags() & ~Qt::ItemIsEditable);
        cell->setForeground(editable ? palette().text()
                                     : palette().brush(QPalette::Disabled, QPalette::Text));
    }
}

bool WordTable::ColumnEditable(int column) const {
    // Row 0 stands for the whole column, since SetColumnEditable treats the rows alike; the table
    // needs at least one row.
    return (item(0, column)->flags() & Qt::ItemIsEditable) != 0;
}

void WordTable::SetValueLabel(int column, const QString& label) {
    horizontalHeaderItem(column)->setText(label);
}

QString WordTable::ValueLabel(int column) const {
    return horizontalHeaderItem(column)->text();
}

void WordTable::SetValueLabels(const QStringList& labels) {
    // Stops at the shorter of the two counts: two labels for three value columns leave the third
    // as it was, and the colour column's empty header is not reached.
    for (int c = 0; c < valueColumns_ && c < labels.size(); ++c)
        SetValueLabel(c, labels[c]);
}

} // namespace toolkit

#include "moc_word_table.cpp"
