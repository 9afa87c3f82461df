#include "teach/ui/table_attributes_controller.h"

#include "config/ui/storable_text.h"
#include "session/session.h"
#include "teach/table_attributes_file.h"
#include "teach/ui/colour_field.h"
#include "teach/ui/row_description_table.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/word_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace teach {

namespace {

const QString kHelpTitle = QStringLiteral("Info");

// A button no wider than its text: the area sits in a narrow column.
QPushButton* NarrowButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Measured in the button's own font, with 16 pixels added to leave room around the text.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 16);
    return button;
}

} // namespace

TableAttributesController::TableAttributesController(pages::PageContext& context, QWidget& area)
    : PageController(context, area),
      tableAttributesFile_(context.session.settings().tableAttributesFile),
      rows_(context.session.settings().rows) {
    Controls& c = controls_;
    auto* outer = new QVBoxLayout(&area);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QStringLiteral("TABLE ATTRIBUTES"), &area);
    outer->addWidget(box);

    c.colourMode = new QComboBox(box);
    c.colourMode->addItems({QStringLiteral("MANUALLY"), QStringLiteral("AUTOMATICALLY")});
    c.row = new QSpinBox(box);
    c.row->setRange(0, kTeachRowCount - 1);
    c.colour = new ColourField(box);
    c.colour->setValue(static_cast<int>(config::DefaultRowColours[0]));
    c.pickColour = new QPushButton(box);
    c.pickColour->setFixedWidth(28);
    c.setRowColour = NarrowButton(QStringLiteral("SET ROW COLOR"), box);
    c.table = new RowDescriptionTable(box);
    // The row descriptions go into the files one byte per character.
    c.table->setItemDelegateForColumn(RowDescriptionTable::kTextColumn,
                                      new config::StorableTextDelegate(context.dialogs, c.table));
    c.save = NarrowButton(QStringLiteral("SAVE"), box);
    c.load = NarrowButton(QStringLiteral("LOAD"), box);
    c.reset = NarrowButton(QStringLiteral("RESET"), box);

    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("COLOR MODE"), box), 0, 0);
    grid->addWidget(c.colourMode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("ROW"), box), 1, 0);
    grid->addWidget(c.row, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("COLOR"), box), 2, 0);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(c.colour, 1);
    colourRow->addWidget(c.pickColour);
    grid->addLayout(colourRow, 2, 1);
    grid->addWidget(c.setRowColour, 3, 0, 1, 2);
    grid->addWidget(c.table, 4, 0, 1, 2);
    auto* files = new QHBoxLayout;
    files->addWidget(c.save);
    files->addWidget(c.load);
    files->addWidget(c.reset);
    grid->addLayout(files, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);
    ShowColourButton();

    toolkit::Help& help = context.help;
    help.Attach(c.colourMode,
                QStringLiteral("Set mode for the row indicator colors. \n\nManually: Indicator "
                               "colors can be set manually. \n\nAutomatically: Indicator colors "
                               "will be set automatically, \naccording to the color detected "
                               "from the sensor."),
                kHelpTitle);
    help.Attach(c.row, QStringLiteral("Select a row, which should be set."), kHelpTitle);
    for (QWidget* field : {static_cast<QWidget*>(c.colour), static_cast<QWidget*>(c.pickColour)})
        help.Attach(field, QStringLiteral("Select a indicator color."), kHelpTitle);
    help.Attach(c.setRowColour, QStringLiteral("Assign selected color to row."), kHelpTitle);
    help.Attach(c.save,
                QStringLiteral("Indicator colors and row specifications \nwill be saved to a "
                               "selectable file. \nAttention! The table attributes will be "
                               "stored \nat the hard disk and NOT in the sensor."),
                kHelpTitle);
    help.Attach(c.load,
                QStringLiteral("Indicator colors and row specifications will be \nread from a "
                               "selectable file from the hard disk \nand assigned to the teach "
                               "table and specification table."),
                kHelpTitle);
    help.Attach(c.reset, QStringLiteral("Set default row colors."), kHelpTitle);

    connect(c.colourMode, &QComboBox::activated, this,
            &TableAttributesController::CBF_EditSetColor);
    connect(c.row, &QSpinBox::editingFinished, this, &TableAttributesController::CBF_EditSetColor);
    connect(c.colour, &QSpinBox::editingFinished, this,
            &TableAttributesController::CBF_EditSetColor);
    connect(c.colour, &QSpinBox::valueChanged, this, &TableAttributesController::ShowColourButton);
    connect(c.pickColour, &QPushButton::clicked, this, &TableAttributesController::PickColour);
    connect(c.setRowColour, &QPushButton::clicked, this,
            &TableAttributesController::CBF_ButtonSetRowColor);
    connect(c.save, &QPushButton::clicked, this, &TableAttributesController::CBF_ButtonSaveArray);
    connect(c.load, &QPushButton::clicked, this, &TableAttributesController::CBF_ButtonGetArray);
    connect(c.reset, &QPushButton::clicked, this,
            &TableAttributesController::CBF_ButtonTableAttrReset);
    // The table is the operator's; the shell's copy follows every edit.
    connect(c.table, &RowDescriptionTable::descriptionEdited, this,
            [this](int row, const QString& text) {
                rows_.descriptions[static_cast<std::size_t>(row)] = text;
            });
    ShowDescriptions();
    session::PanelConfiguration& panels = context.session.panels();
    connect(&panels, &session::PanelConfiguration::rowColourChanged, this,
            [this](int row, std::uint32_t colour) {
                if (row < kTeachRowCount)
                    controls_.table->PaintRowColour(row, colour);
            });
    connect(&panels, &session::PanelConfiguration::rowColoursChanged, this,
            &TableAttributesController::PaintRowColours);
    // The row labels mark the active rows green, the others red.
    connect(&panels, &session::PanelConfiguration::rulesApplied, this,
            [this](const config::RuleEffects& effects) {
                if (!effects.activeRows)
                    return;
                for (int n = 0; n < kTeachRowCount; ++n)
                    controls_.table->SetRowLabelColour(
                        n, toolkit::WordTable::ActiveRowColour(n < *effects.activeRows));
            });
    CBF_EditSetColor();
}

bool TableAttributesController::automatic() const {
    return controls_.colourMode->currentIndex() == kAutomatic;
}

void TableAttributesController::CBF_EditSetColor() {
    const bool on = automatic();
    for (QWidget* control : std::initializer_list<QWidget*>{
             controls_.row, controls_.colour, controls_.pickColour, controls_.setRowColour})
        control->setEnabled(!on);
    context_.session.panels().SetAutomaticColour(on);
    Q_EMIT colourModeChanged(on);
}

void TableAttributesController::CBF_ButtonSetRowColor() {
    context_.session.panels().SetRowColour(controls_.row->value(),
                                           static_cast<std::uint32_t>(controls_.colour->value()));
    context_.session.ModelChanged(); // RedrawTeachFigures
}

void TableAttributesController::RowColoursReplaced() {
    context_.session.panels().SetRowColours(rows_.RowColours);
    context_.session.ModelChanged(); // RedrawTeachFigures
}

void TableAttributesController::PaintRowColours() {
    const session::PanelConfiguration& panels = context_.session.panels();
    for (int row = 0; row < kTeachRowCount; ++row)
        controls_.table->PaintRowColour(row, panels.rowColour(row));
}

// The descriptions need no collecting, since each edit has already been copied into rows_. The
// colours copied here stay in rows_ whatever the outcome of the dialog.
void TableAttributesController::CBF_ButtonSaveArray() {
    // The colour cells are what the operator sees; they go to RowColours first.
    for (int row = 0; row < kTeachRowCount; ++row)
        rows_.RowColours[static_cast<std::size_t>(row)] = controls_.table->RowColour(row);
    SaveTableAttributesWithDialog(context_.dialogs, tableAttributesFile_, rows_);
}

void TableAttributesController::CBF_ButtonGetArray() {
    const config::LoadOutcome outcome =
        LoadTableAttributesWithDialog(context_.dialogs, tableAttributesFile_, rows_);
    if (outcome != config::LoadOutcome::Loaded &&
        outcome != config::LoadOutcome::LoadedWithDefaults)
        return;
    ShowDescriptions();
    ShowRowColourInField();
    RowColoursReplaced();
}

void TableAttributesController::CBF_ButtonTableAttrReset() {
    if (!toolkit::ConfirmTableReset(context_.dialogs))
        return;
    rows_.RowColours = config::DefaultRowColours;
    for (QString& text : rows_.descriptions)
        text.clear();
    ShowDescriptions();
    ShowRowColourInField();
    RowColoursReplaced();
}

// Copies from rows_ to the table only. SetDescription is silent, so the texts do not come back
// through descriptionEdited while the loop is running.
void TableAttributesController::ShowDescriptions() {
    for (int row = 0; row < kTeachRowCount; ++row)
        controls_.table->SetDescription(row, rows_.descriptions[static_cast<std::size_t>(row)]);
}

void TableAttributesController::ShowRowColourInField() {
    // After a reset or a load the field offers the ROW's new colour, not one
    // the table no longer holds.
    const auto row = static_cast<std::size_t>(controls_.row->value());
    // When the value differs, setValue raises valueChanged, which recolours the pick button; no
    // separate call is needed.
    controls_.colour->setValue(static_cast<int>(rows_.RowColours[row]));
}

// The dialog starts from the colour in the field. A picked colour goes into the field only, and a
// row gets it through SET ROW COLOR; without a result the field keeps its value.
void TableAttributesController::PickColour() {
    const std::optional<std::uint32_t> picked = context_.dialogs.SelectColour(
        QStringLiteral("Indicator color"), static_cast<std::uint32_t>(controls_.colour->value()));
    if (picked)
        controls_.colour->setValue(static_cast<int>(*picked));
}

void TableAttributesController::ShowColourButton() {
    // fromRgb ignores the alpha bits and name() writes #rrggbb, so a field value of 255 gives
    // #0000ff, pure blue.
    const QColor colour = QColor::fromRgb(static_cast<QRgb>(controls_.colour->value()));
    controls_.pickColour->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

// Ignores its argument and shows what rows_ holds, so the rows have to be read in before this
// call. It emits no rowColoursReplaced.
void TableAttributesController::LoadSettings(const session::PanelSettings& /*settings*/) {
    ShowDescriptions(); // the session's rows, just read
    ShowRowColourInField();
}

} // namespace teach

#include "moc_table_attributes_controller.cpp"
