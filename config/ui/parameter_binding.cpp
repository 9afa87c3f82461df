/*
 * Keeps the two pages, the teach grid and the model in step. Operator input arrives through the
 * connections made in Wire and runs the CBF_ callbacks, whose rules read controls into the model
 * and force values back onto controls. In the other direction ModelToControls writes the whole
 * model out but runs only R3, so greyed states and labels are renewed by a PanelStateRefresh after
 * it. The pages, grid, dialogs and model are held by reference and must outlive their use here.
 */
#include "config/ui/parameter_binding.h"

#include "config/teach_table_view.h"
#include "config/ui/group_page.h"
#include "config/ui/parameter_page.h"
#include "toolkit/dialogs.h"
#include "toolkit/word_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace config {

ParameterBinding::ParameterBinding(ParameterPage& parameters, GroupPage& groups,
                                   toolkit::WordTable& grid, toolkit::Dialogs& dialogs,
                                   ConfigurationModel& model, QAbstractButton* set0,
                                   QAbstractButton* set1, QObject* parent)
    : QObject(parent), parameters_(parameters), groups_(groups), grid_(grid), dialogs_(dialogs),
      model_(model), set0_(set0), set1_(set1) {
    Wire();
}

void ParameterBinding::Wire() {
    // Rings answer operator choices only (activated); numerics are set to
    // commit on Enter, arrows or focus out; programmatic writes are silent.
    auto onRing = [this](QComboBox* ring, void (ParameterBinding::*callback)()) {
        // The callback is captured by value because the connection outlives this helper; the
        // context object ends the connection when the binding is destroyed.
        connect(ring, &QComboBox::activated, this, [this, callback](int) { (this->*callback)(); });
    };
    onRing(parameters_.powerMode, &ParameterBinding::CBF_EditPmode);
    onRing(parameters_.ledMode, &ParameterBinding::CBF_EditLedMode);
    onRing(parameters_.externTeach, &ParameterBinding::CBF_EditExteach);
    onRing(parameters_.trigger, &ParameterBinding::CBF_EditTrigger);
    onRing(parameters_.evaluationMode, &ParameterBinding::CBF_EditEvalmode);
    onRing(parameters_.calculationMode, &ParameterBinding::CBF_EditCalcmode);
    onRing(parameters_.digitalOutmode, &ParameterBinding::CBF_EditDigOutmode);
    connect(parameters_.maxVecNo, &QSpinBox::valueChanged, this,
            [this](int) { CBF_EditMaxcolNo(); });
    connect(groups_.colorGroup, &QCheckBox::clicked, this, [this] { CBF_EditColorGroups(); });
    connect(groups_.groupTable, &toolkit::WordTable::valueEdited, this,
            [this](int, int) { CBF_EditGridGroups(); });
    connect(groups_.resetGroupButton, &QPushButton::clicked, this,
            [this] { CBF_ButtonResetGroupTable(); });
    connect(groups_.resetHoldButton, &QPushButton::clicked, this,
            [this] { CBF_ButtonResetHoldTable(); });

    // Every operator change, after the callbacks above have applied their
    // rules (slots run in the order of their connections).
    auto edited = [this] { Q_EMIT controlsEdited(); };
    // The search reaches controls that have no callback of their own, so their edits are reported
    // too. It runs once, so the page's controls must exist by now.
    for (QSlider* slider : parameters_.findChildren<QSlider*>())
        connect(slider, &QSlider::valueChanged, this, edited);
    for (QSpinBox* numeric : parameters_.findChildren<QSpinBox*>())
        connect(numeric, &QSpinBox::valueChanged, this, edited);
    for (QComboBox* ring : parameters_.findChildren<QComboBox*>())
        connect(ring, &QComboBox::activated, this, edited);
    connect(groups_.colorGroup, &QCheckBox::clicked, this, edited);
    for (toolkit::WordTable* table : {groups_.groupTable, groups_.holdTable})
        connect(table, &toolkit::WordTable::valueEdited, this, edited);
    for (QPushButton* reset : {groups_.resetGroupButton, groups_.resetHoldButton})
        connect(reset, &QPushButton::clicked, this, edited);
}

std::uint16_t ParameterBinding::WordFromControls(int word) const {
    // HOLD FAIL and COLOR GROUP are parameter words whose controls sit on the group page; the
    // parameter page answers for the others.
    if (word == Word::HoldFail)
        return groups_.Hold(GroupPage::kHoldFailRow);
    if (word == Word::ColorGroup)
        return groups_.ColorGroupOn() ? 1 : 0;
    return parameters_.WordValue(word);
}

// Rules refresh just the words they examine, so the rest of the model may still differ from the
// controls while a rule runs.
void ParameterBinding::ReadWord(int word) {
    model_.word(word) = WordFromControls(word);
}

void ParameterBinding::ControlsToModel() {
    ReadControls(model_);
}

void ParameterBinding::ReadControls(ConfigurationModel& into) const {
    for (int w = 0; w < kParameterWords; ++w)
        into.word(w) = WordFromControls(w);
    for (int n = 0; n < kTeachRows; ++n) {
        for (int w = 0; w < kTeachGridWords; ++w)
            into.teach(n, w) = grid_.Value(n, w);
        into.teach(n, TeachWord::Group) = groups_.Group(n);
        into.teach(n, TeachWord::Hold) = groups_.Hold(n + 1);
    }
}

void ParameterBinding::ModelToControls() {
    // R3 reads controls into the model; the incoming values must survive it.
    const ConfigurationModel incoming = model_;
    // The TRIGGER ring may have lost its items from EXT1 on. With EXTERN TEACH at OFF, R3 puts
    // them back, so the trigger written in the loop below finds its item.
    parameters_.SetWordValue(Word::ExternTeach, incoming.word(Word::ExternTeach));
    ApplyExternalTeachRule();
    // R3 may have read the old TRIGGER control into the model; this restores the incoming value.
    model_ = incoming;

    for (int w = 0; w < kParameterWords; ++w) {
        const std::uint16_t value = model_.word(w);
        if (w == Word::HoldFail)
            groups_.SetHold(GroupPage::kHoldFailRow, value);
        else if (w == Word::ColorGroup)
            groups_.SetColorGroupOn(value != 0);
        else
            parameters_.SetWordValue(w, value);
    }
    for (int n = 0; n < kTeachRows; ++n)
        groups_.SetGroup(n, model_.teach(n, TeachWord::Group));
    groups_.SetHold(GroupPage::kHoldFailRow, model_.word(Word::HoldFail));
    for (int n = 0; n < kTeachRows; ++n)
        groups_.SetHold(n + 1, model_.teach(n, TeachWord::Hold));
    TeachWordsToGrid();
}

void ParameterBinding::TeachWordsToGrid() {
    for (int n = 0; n < kTeachRows; ++n) {
        for (int w = 0; w < kTeachGridWords; ++w)
            grid_.SetValue(n, w, model_.teach(n, w));
    }
}

// The order decides which value wins. R3 comes before R4: with STAT1 and EXT1 both set, R3 turns
// the trigger to CONT and external teach stays, whereas R4 first would switch external teach off.
// R2 comes before R5 and R6, because COL5 clears COLOR GROUP and sets MAX VEC NO to 5, which they
// read.
void ParameterBinding::PanelStateRefresh() {
    ApplyPowerRule();
    ApplyEvaluationModeRule();
    ApplyCalculationModeLabels();
    ApplyExternalTeachRule();
    ApplyTriggerRule();
    ApplyColourGroupRule();
    ApplyLimitsRule();
    Q_EMIT teachPanelLabelsChanged();
}

void ParameterBinding::ApplyCalculationModeLabels() {
    const int mode = parameters_.WordValue(Word::CalculationMode);
    grid_.SetValueLabels(TeachColumnLabels(mode));
    Q_EMIT calculationModeLabelsChanged(mode);
}

void ParameterBinding::PaintRowColour(int row, std::uint32_t colour) {
    grid_.PaintRowColour(row, colour);
    groups_.PaintRowColour(row, colour);
    Q_EMIT attributesRowColourPainted(row, colour);
}

void ParameterBinding::CBF_EditPmode() {
    ApplyPowerRule();
}
void ParameterBinding::CBF_EditLedMode() {
    ApplyPowerRule();
}

// The power rule follows because EXTERN TEACH also decides which power controls are open.
void ParameterBinding::CBF_EditExteach() {
    ApplyExternalTeachRule();
    ApplyPowerRule();
}

void ParameterBinding::CBF_EditTrigger() {
    ApplyTriggerRule();
}

void ParameterBinding::CBF_EditEvalmode() {
    ApplyEvaluationModeRule();
    Q_EMIT teachPanelLabelsChanged();
}

void ParameterBinding::CBF_EditCalcmode() {
    // Must be taken before ControlsToModel overwrites it. The model still holds the mode in which
    // the grid is laid out, so going from mode 0 to 2 gives before 0 and after 2.
    const std::uint16_t before = model_.word(Word::CalculationMode);
    ControlsToModel();
    const std::uint16_t after = model_.word(Word::CalculationMode);
    ConvertTeachLayout(model_.table, before, after);
    // The grid still shows the old layout; without this step the ControlsToModel below would read
    // it back over the converted table.
    TeachWordsToGrid();
    ApplyCalculationModeLabels();
    ApplyEvaluationModeRule();
    Q_EMIT teachPanelLabelsChanged();
    // Brings values that the evaluation rule forced onto controls into the model before the
    // figures are announced as changed.
    ControlsToModel();
    Q_EMIT teachFiguresChanged();
}

// Without groups, 12 in DIRECT LO brings up the message and becomes 5.
void ParameterBinding::CBF_EditMaxcolNo() {
    ApplyLimitsRule();
}
void ParameterBinding::CBF_EditDigOutmode() {
    ApplyLimitsRule();
}

// The switch changes what R6 checks: MAX VEC NO with groups off, the group cells with groups on.
void ParameterBinding::CBF_EditColorGroups() {
    ApplyColourGroupRule();
    ApplyLimitsRule();
}

// One edit rechecks all 31 rows; a 7 in DIRECT HI exceeds 4, so that cell becomes 0 on red.
void ParameterBinding::CBF_EditGridGroups() {
    ApplyLimitsRule();
}

// No limit check is needed afterwards, as 0 is a valid group in each output mode.
void ParameterBinding::CBF_ButtonResetGroupTable() {
    if (toolkit::ConfirmTableReset(dialogs_))
        groups_.ResetGroupTable();
}

// The rules set no limit on HOLD values, so none is run after the reset.
void ParameterBinding::CBF_ButtonResetHoldTable() {
    if (toolkit::ConfirmTableReset(dialogs_))
        groups_.ResetHoldTable();
}

} // namespace config

#include "moc_parameter_binding.cpp"
