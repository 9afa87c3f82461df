#include "teach/ui/teach_page_controller.h"

#include "config/parameter_model.h"
#include "session/session.h"
#include "teach/ui/teach_grid.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/word_table.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace teach {

namespace {

const QString kGridHelp = QStringLiteral(
    "Change cell value with a left double click or with F2. \n\nSelect a range of cells by "
    "holding down the left mouse button and dragging the mouse over the cells to select. \n\nSet "
    "selection to: Set the selection to an adjustable value. \nIncrement selection with: Selected "
    "cells will be incremented with an adjustable value beginning with the first cell. \nReset "
    "selection: Reset the selected range.\nTeach tolerance off: Tolerance will not be changed. "
    "\nTeach tolerance on: Tolerance will be set automatically to a default value.");

// The prompt's entry as an integer (ReadCellValue); nullopt when cancelled or
// when it does not start with one.
std::optional<long> PromptInteger(toolkit::Dialogs& dialogs) {
    const auto text =
        dialogs.Prompt(QStringLiteral("VALUE!"), QStringLiteral("Insert a cell value!"), QString());
    if (!text)
        return std::nullopt;
    return ReadCellValue(*text);
}

QPushButton* Button(QWidget& page, const QString& text) {
    auto* button = new QPushButton(text, &page);
    // In a dialog, Enter presses an auto-default button; switched off, Enter cannot set off a
    // teach or a reset that way.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TeachPageController::TeachPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), grid_(new TeachGrid(&page)), row_(new QSpinBox(&page)) {
    row_->setRange(0, config::kTeachRows - 1);
    Controls& c = controls_;
    c.autoIncrement = new QCheckBox(QStringLiteral("AUTO INC"), &page);
    c.teachDataTo = Button(page, QStringLiteral("TEACH DATA TO"));
    c.resetTable = Button(page, QStringLiteral("RESET TABLE"));
    c.teachMeanValues = Button(page, QStringLiteral("MEAN TEACH"));
    c.teachRecordedValues = Button(page, QStringLiteral("GRAPH TEACH"));

    toolkit::Help& help = context.help;
    help.Attach(row_, QStringLiteral("Select the current number of a row in the TEACH "
                                     "TABLE for TEACH DATA TO."));
    help.Attach(c.autoIncrement, QStringLiteral("Auto increment of Edit Field No.:"));
    help.Attach(c.resetTable, QStringLiteral("Reset the TEACH TABLE. \nAll cells are set to 1."));
    help.Attach(c.teachDataTo,
                QStringLiteral("Current measured values (X,Y,INT respectively s,i,M) are assigned "
                               "\nto the TEACH TABLE row selected in the No.: function field."));
    help.Attach(c.teachMeanValues, QStringLiteral("Opens a panel to teach mean values. "));
    help.Attach(
        c.teachRecordedValues,
        QStringLiteral("Opens a panel to teach, with help \nfrom a graph, recorded values. "));

    // Narrow at the design size: two buttons a line, the grid takes the rest.
    auto* rowLine = new QHBoxLayout;
    rowLine->addWidget(new QLabel(QStringLiteral("No.:"), &page));
    rowLine->addWidget(row_);
    rowLine->addWidget(c.autoIncrement);
    rowLine->addStretch(1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(c.teachDataTo, 0, 0);
    buttons->addWidget(c.resetTable, 0, 1);
    buttons->addWidget(c.teachMeanValues, 1, 0);
    buttons->addWidget(c.teachRecordedValues, 1, 1);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(rowLine);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    BuildContextMenu();
    Bind();
}

void TeachPageController::Bind() {
    session::PanelConfiguration& panels = context_.session.panels();
    ShowTable();
    row_->setValue(panels.teachRow());
    // CBF_GridCtt: the operator's cell into the configuration.
    connect(grid_, &TeachGrid::valueEdited, this, [this](int row, int column) {
        context_.session.panels().EditCells({{row, column, grid_->Word(row, column)}});
    });
    // Told once the editor has closed, not inside its commit.
    connect(
        grid_, &TeachGrid::valueRefused, this,
        [this](int, int, int typed) {
            context_.dialogs.Message(QStringLiteral("ATTENTION!"), toolkit::WordRefusedText(typed));
        },
        Qt::QueuedConnection);
    // CBF_EditNo: the intensity band follows the row.
    connect(row_, &QSpinBox::valueChanged, &panels, &session::PanelConfiguration::SetTeachRow);
    connect(controls_.autoIncrement, &QCheckBox::toggled, &panels,
            &session::PanelConfiguration::SetAutoIncrement);
    // TEACH DATA TO takes the values and colour of the frame the data panel
    // shows, which a fast link has already passed.
    connect(controls_.teachDataTo, &QPushButton::clicked, &panels,
            &session::PanelConfiguration::TeachShownFrame);
    connect(controls_.resetTable, &QPushButton::clicked, this, [this] { ResetTeachGrid(); });
    connect(controls_.teachMeanValues, &QPushButton::clicked, this,
            &TeachPageController::meanValuePanelWanted);
    connect(controls_.teachRecordedValues, &QPushButton::clicked, this,
            &TeachPageController::graphTeachPanelWanted);

    connect(&panels, &session::PanelConfiguration::cellChanged, this,
            &TeachPageController::ShowCell);
    connect(&panels, &session::PanelConfiguration::teachRowChanged, row_, &QSpinBox::setValue);
    connect(&panels, &session::PanelConfiguration::rowColourChanged, this,
            [this](int row, std::uint32_t colour) {
                if (row < TeachGrid::kRows)
                    grid_->PaintRowColour(row, colour);
            });
    connect(&panels, &session::PanelConfiguration::rowColoursChanged, this,
            &TeachPageController::PaintRowColours);
    connect(&panels, &session::PanelConfiguration::rulesApplied, this,
            &TeachPageController::ApplyRules);
    // Every cell anew, as model to controls sets each one: an open cell
    // editor closes without writing.
    connect(&panels, &session::PanelConfiguration::modelShown, this,
            &TeachPageController::ShowTable);
}

void TeachPageController::ShowTable() {
    const session::PanelConfiguration& panels = context_.session.panels();
    for (int r = 0; r < TeachGrid::kRows; ++r)
        grid_->SetRow(r, panels.row(r));
}

void TeachPageController::ShowCell(int row, int word, std::uint16_t value) {
    if (word < TeachGrid::kValueColumns && grid_->Word(row, word) != value)
        grid_->SetWord(row, word, value);
}

void TeachPageController::PaintRowColours() {
    const session::PanelConfiguration& panels = context_.session.panels();
    for (int r = 0; r < TeachGrid::kRows; ++r)
        grid_->PaintRowColour(r, panels.rowColour(r));
}

// The grid's labels, its tolerance columns and its active rows.
void TeachPageController::ApplyRules(const config::RuleEffects& effects) {
    if (effects.toleranceColumnsEditable) {
        constexpr int kColumn3 = 2; // zero-based value columns
        for (int c = 0; c < 3; ++c)
            grid_->SetColumnEditable(
                kColumn3 + c, (*effects.toleranceColumnsEditable)[static_cast<std::size_t>(c)]);
    }
    if (effects.calculationModeLabels)
        grid_->SetValueLabels(config::TeachColumnLabels(*effects.calculationModeLabels));
    if (effects.activeRows)
        grid_->MarkActiveRows(0, TeachGrid::kRows, *effects.activeRows);
}

void TeachPageController::BuildContextMenu() {
    auto* menu = new QMenu(grid_);
    controls_.menu = menu;
    menu->addAction(QStringLiteral("Help"), this,
                    [this] { context_.dialogs.ShowHelp(QStringLiteral("INFO!"), kGridHelp); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Set selection to"), this, &TeachPageController::SetSelectionTo);
    menu->addAction(QStringLiteral("Increment selection with"), this,
                    &TeachPageController::IncrementSelectionWith);
    menu->addAction(QStringLiteral("Reset selection"), this, &TeachPageController::ResetSelection);
    menu->addSeparator();
    controls_.toleranceOff = menu->addAction(QStringLiteral("Teach tolerance off"), this,
                                             [this] { SetTeachToleranceOff(true); });
    controls_.toleranceOn = menu->addAction(QStringLiteral("Teach tolerance on"), this,
                                            [this] { SetTeachToleranceOff(false); });
    // Matches toleranceOff_, which starts false: tolerances are on, so only the item that switches
    // them off can be chosen.
    controls_.toleranceOn->setEnabled(false);
    // The table's own context menu items are not offered: only this menu opens.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table reports the position in its viewport's coordinates, so the viewport does the
    // mapping; mapping through the grid itself would shift the menu by the size of the headers.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

int TeachPageController::TeachRowNumber() const {
    return row_->value();
}

bool TeachPageController::ResetTeachGrid() {
    if (!toolkit::ConfirmTableReset(context_.dialogs))
        return false;
    context_.session.panels().ResetTable();
    return true;
}

// Only the first range is visited, which is enough because the grid allows a single rectangle. The
// colour column is passed over, so a selection of whole rows is fine. The result tells whether
// there was a selection, not whether a cell was visited.
bool TeachPageController::ForEachSelectedValueCell(
    const std::function<void(int row, int column)>& visit) {
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (ranges.isEmpty())
        return false;
    const QTableWidgetSelectionRange& r = ranges.first();
    for (int row = r.topRow(); row <= r.bottomRow(); ++row)
        for (int column = r.leftColumn(); column <= r.rightColumn(); ++column)
            if (column < TeachGrid::kValueColumns)
                visit(row, column);
    return true;
}

void TeachPageController::SetSelectionTo() {
    if (grid_->selectedRanges().isEmpty())
        return;
    const auto value = PromptInteger(context_.dialogs);
    if (!value)
        return;
    // A cell holds a 16-bit word: a value it cannot hold changes nothing,
    // and the operator is told why.
    if (*value < 0 || *value > 0xFFFF) {
        context_.dialogs.Message(
            QStringLiteral("ATTENTION!"),
            QStringLiteral("%1 cannot be set: a cell holds a value from 0 to 65535. \n"
                           "The selection was not changed.")
                .arg(*value));
        return;
    }
    std::vector<session::TeachCell> cells;
    ForEachSelectedValueCell([&](int row, int column) {
        cells.push_back({row, column, static_cast<std::uint16_t>(*value)});
    });
    context_.session.panels().EditCells(cells);
}

void TeachPageController::IncrementSelectionWith() {
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (ranges.isEmpty() || ranges.first().leftColumn() >= TeachGrid::kValueColumns)
        return;
    const auto& first = ranges.first();
    const auto increment = PromptInteger(context_.dialogs);
    if (!increment)
        return;
    session::PanelConfiguration& panels = context_.session.panels();
    auto running = panels.cell(first.topRow(), first.leftColumn());
    std::vector<session::TeachCell> cells;
    ForEachSelectedValueCell([&](int row, int column) {
        cells.push_back({row, column, running});
        running = static_cast<std::uint16_t>(running + static_cast<std::uint16_t>(*increment));
    });
    panels.EditCells(cells);
}

void TeachPageController::ResetSelection() {
    std::vector<session::TeachCell> cells;
    if (ForEachSelectedValueCell([&](int row, int column) { cells.push_back({row, column, 1}); }))
        context_.session.panels().EditCells(cells);
}

bool TeachPageController::TeachToleranceOff() const {
    return context_.session.panels().toleranceOff();
}

void TeachPageController::SetTeachToleranceOff(bool off) {
    context_.session.panels().SetToleranceOff(off);
    controls_.toleranceOff->setEnabled(!off);
    controls_.toleranceOn->setEnabled(off);
}

} // namespace teach

#include "moc_teach_page_controller.cpp"
