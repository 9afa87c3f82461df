/*
 * Builds the COLOR GROUP box, the two one-column word tables and their reset controls, and gives
 * access to them by row. No configuration is touched here: values come in through the setters and
 * leave through the getters, while the public widget pointers let a controller connect to the
 * signals. Vector n sits in group row n but in hold row n + 1, and code that handles both tables
 * has to keep that shift.
 */
#include "config/ui/group_page.h"

#include "config/parameter_labels.h"
#include "config/parameter_model.h"
#include "config/teach_table_view.h"
#include "config/ui/help_texts.h"
#include "toolkit/help.h"
#include "toolkit/word_table.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace config {

namespace {

// A non-empty first goes in front while the numbers still start at 0, giving count + 1 labels: a
// count of 31 with a first label makes 32 rows, and row n + 1 is labelled n.
QStringList NumberedRows(int count, const QString& first = {}) {
    QStringList labels;
    if (!first.isEmpty())
        labels << first;
    for (int r = 0; r < count; ++r)
        labels << QString::number(r);
    return labels;
}

// Narrow, but never narrower than its row labels, its value column (header
// and five digits), its colour column and its scroll bar: no column hides
// behind the table's edge.
void MakeNarrow(toolkit::WordTable* table) {
    // Header and cells may use different fonts, so each text is measured in its own. The table
    // must already have its header item and row labels.
    const QFontMetrics header(table->horizontalHeader()->font());
    const QFontMetrics cells(table->font());
    const int valueWidth =
        std::max(header.horizontalAdvance(table->horizontalHeaderItem(0)->text()),
                 cells.horizontalAdvance(QStringLiteral("65535"))) +
        8;
    // Set before the sum below, which reads the column widths back.
    table->setColumnWidth(0, valueWidth);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth() +
                table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    table->setMinimumWidth(width);
}

} // namespace

GroupPage::GroupPage(QWidget* parent) : QWidget(parent) {
    colorGroup = new QCheckBox(ParameterLabel(Word::ColorGroup), this);
    groupTable = new toolkit::WordTable(NumberedRows(kGroupRows), {tr(kGroupColumnLabel)},
                                        kGroupDefault, this);
    holdTable = new toolkit::WordTable(NumberedRows(kHoldRows - 1, tr(kHoldFailRowLabel)),
                                       {tr(kHoldColumnLabel)}, kHoldDefault, this);
    MakeNarrow(groupTable);
    MakeNarrow(holdTable);
    resetHoldValue = new QSpinBox(this);
    resetHoldValue->setRange(0, 65535);
    resetHoldValue->setValue(kHoldDefault);
    resetGroupButton = new QPushButton(tr("RESET"), this);
    resetHoldButton = new QPushButton(tr("RESET"), this);
    // The style's wide minimum button would push the tables out of the
    // narrow tab page; the text sets the width.
    for (QPushButton* button : {resetGroupButton, resetHoldButton})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);

    // Needs both tables, as each call paints in both. The colours repeat after 15 entries, so
    // vectors 0, 15 and 30 all start as 0xFF0000.
    for (int n = 0; n < kGroupRows; ++n)
        PaintRowColour(n, DefaultRowColours[static_cast<std::size_t>(n)]);
    // HOLD FAIL takes the default of its own parameter word, not the kHoldDefault given to the
    // table.
    SetHold(kHoldFailRow, sensor::ParameterWordAt(Word::HoldFail).fileDefault);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->addWidget(colorGroup, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("GROUP TABLE"), this), 1, 0);
    grid->addWidget(new QLabel(tr("HOLD TABLE"), this), 1, 1);
    grid->addWidget(groupTable, 2, 0);
    grid->addWidget(holdTable, 2, 1);
    grid->addWidget(resetGroupButton, 3, 0);
    auto* holdReset = new QHBoxLayout;
    holdReset->setContentsMargins(0, 0, 0, 0);
    holdReset->addWidget(resetHoldValue, 1);
    holdReset->addWidget(resetHoldButton);
    grid->addLayout(holdReset, 3, 1);
    grid->setRowStretch(2, 1);
}

void GroupPage::AttachHelp(toolkit::Help& help) {
    help.Attach(colorGroup, help::EditColorGroups);
    help.Attach(holdTable, help::EditGridHold);
    help.Attach(resetHoldValue, help::EditResetHold);
    help.Attach(resetGroupButton, help::ButtonResetGroupTable);
    help.Attach(resetHoldButton, help::ButtonResetHoldTable);
}

bool GroupPage::ColorGroupOn() const {
    return colorGroup->isChecked();
}

void GroupPage::SetColorGroupOn(bool on) {
    // setChecked emits toggled on a change; the blocker holds the box's signals back until the
    // function returns.
    const QSignalBlocker quiet(colorGroup);
    colorGroup->setChecked(on);
}

std::uint16_t GroupPage::Group(int vector) const {
    return groupTable->Value(vector, 0);
}
void GroupPage::SetGroup(int vector, std::uint16_t value) {
    groupTable->SetValue(vector, 0, value);
}
std::uint16_t GroupPage::Hold(int row) const {
    return holdTable->Value(row, 0);
}
void GroupPage::SetHold(int row, std::uint16_t value) {
    holdTable->SetValue(row, 0, value);
}

// White goes with the zero, since a red mark would refer to the value just replaced.
void GroupPage::ResetGroupTable() {
    for (int n = 0; n < kGroupRows; ++n) {
        SetGroup(n, 0);
        groupTable->SetCellBackground(n, 0, toolkit::WordTable::kWhite);
    }
}

void GroupPage::ResetHoldTable() {
    // The spin box range of 0 to 65535 fits the word, so the cast loses nothing.
    const auto value = static_cast<std::uint16_t>(resetHoldValue->value());
    // Row 0 is included, so HOLD FAIL is overwritten along with the 31 vector holds.
    for (int r = 0; r < kHoldRows; ++r)
        SetHold(r, value);
}

// Takes vectors 0 to 30; vector 30 lands in hold row 31, the last one. Hold row 0 belongs to no
// vector and gets no colour here.
void GroupPage::PaintRowColour(int vector, std::uint32_t colour) {
    groupTable->PaintRowColour(vector, colour);
    holdTable->PaintRowColour(vector + 1, colour);
}

} // namespace config

#include "moc_group_page.cpp"
