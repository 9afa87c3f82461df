/*
 * Holds the values the panels show in one configuration model and reports changes by signals. The
 * Set methods store a value and in most cases signal only a real difference. The Edit methods for
 * words and groups store first, let the config rules correct a copy, and feed that copy back
 * through ApplyRules before edited goes out. The teach methods rewrite the No. row, then move to
 * the next one. ToModel and ShowModel exchange the values with a configuration model outside.
 */
#include "session/panel_configuration.h"

#include "config/teach_table_view.h"
#include "sensor/sensor_facts.h"

#include <algorithm>

namespace session {

namespace TeachWord = config::TeachWord;
namespace Word = config::Word;

// The colour table is kept by reference: it must outlive this object, and SetRowColour and
// SetRowColours write straight into the caller's table.
PanelConfiguration::PanelConfiguration(measure::RowColourTable& rowColours, QObject* parent)
    : QObject(parent), rowColours_(rowColours) {
    // The controls' initial values: the parameter file's defaults.
    values_.block = config::kParameterFileDefaults;
    for (int n = 0; n < config::kTeachRows; ++n) {
        for (int w = 0; w < config::kTeachGridWords; ++w)
            values_.teach(n, w) = config::kCellDefault;
        values_.teach(n, TeachWord::Group) = config::kGroupDefault;
        values_.teach(n, TeachWord::Hold) = config::kHoldDefault;
    }
    factors_.fill(sensor::kDefaultFactor);
}

teach::GridRow PanelConfiguration::row(int row) const {
    teach::GridRow words{};
    for (int w = 0; w < config::kTeachGridWords; ++w)
        words[static_cast<std::size_t>(w)] = values_.teach(row, w);
    return words;
}

// Hold rows are shifted by one against the vectors: hold row 3 reads the HOLD of vector 2, and row
// 0 reads a parameter word instead.
std::uint16_t PanelConfiguration::hold(int holdRow) const {
    return holdRow == kHoldFailRow ? word(Word::HoldFail) : cell(holdRow - 1, TeachWord::Hold);
}

teach::TeachModes PanelConfiguration::modes() const {
    return {word(Word::EvaluationMode), word(Word::CalculationMode), word(Word::PowerMode)};
}

// An unchanged value ends here without a signal, so a page that writes back what it was just shown
// starts no loop. The value is stored before the signal, so a slot already reads the new one.
void PanelConfiguration::SetWord(int word, std::uint16_t value) {
    if (values_.word(word) == value)
        return;
    values_.word(word) = value;
    Q_EMIT wordChanged(word, value);
}

void PanelConfiguration::SetCell(int row, int word, std::uint16_t value) {
    if (values_.teach(row, word) == value)
        return;
    values_.teach(row, word) = value;
    Q_EMIT cellChanged(row, word, value);
}

// Sends one cellChanged for each word that differs; a slot called directly on an early word still
// sees the old values of the later ones.
void PanelConfiguration::SetRow(int row, const teach::GridRow& words) {
    for (int w = 0; w < config::kTeachGridWords; ++w)
        SetCell(row, w, words[static_cast<std::size_t>(w)]);
}

void PanelConfiguration::SetHold(int holdRow, std::uint16_t value) {
    if (holdRow == kHoldFailRow)
        SetWord(Word::HoldFail, value);
    else
        SetCell(holdRow - 1, TeachWord::Hold, value);
}

// Corrected must be a separate copy: the setters compare it with values_, so rules run on values_
// itself would change it without a signal. Only the parameter words and the groups are taken over;
// a rule that changed another teach word would need a loop here too. The signal comes last, when
// the corrected values are in place.
void PanelConfiguration::ApplyRules(const config::ConfigurationModel& corrected,
                                    const config::RuleEffects& effects) {
    for (int w = 0; w < config::kParameterWords; ++w)
        SetWord(w, corrected.word(w));
    for (int n = 0; n < config::kTeachRows; ++n)
        SetCell(n, TeachWord::Group, corrected.teach(n, TeachWord::Group));
    if (effects.parameterSetButtonsEnabled == false)
        parameterSet_ = 0; // only PARA addresses the second set
    Q_EMIT rulesApplied(effects);
}

void PanelConfiguration::EditWord(int word, std::uint16_t value) {
    // The old mode has to be read before SetWord overwrites it, since the conversion needs both
    // modes.
    const std::uint16_t before = values_.word(word);
    SetWord(word, value);
    if (word == Word::CalculationMode) {
        // The conversion works on a copy, so that SetCell still finds the differences and signals
        // them. The new mode is read back from values_, not taken from the argument.
        config::TeachTable table = values_.table;
        config::ConvertTeachLayout(table, before, values_.word(word));
        for (int n = 0; n < config::kTeachRows; ++n)
            for (int w = 0; w < config::kTeachGridWords; ++w)
                SetCell(n, w, table[static_cast<std::size_t>(n)][static_cast<std::size_t>(w)]);
    }
    // Copied only now, so that the rules see the converted table.
    config::ConfigurationModel corrected = values_;
    const config::RuleEffects effects = config::RulesAfterWordEdit(corrected, word);
    ApplyRules(corrected, effects);
    if (word == Word::CalculationMode)
        Q_EMIT teachLayoutConverted();
    Q_EMIT edited();
}

void PanelConfiguration::EditGroup(int row, std::uint16_t value) {
    SetCell(row, TeachWord::Group, value);
    config::ConfigurationModel corrected = values_;
    const config::RuleEffects effects = config::RulesAfterGroupEdit(corrected);
    ApplyRules(corrected, effects);
    Q_EMIT edited();
}

void PanelConfiguration::EditHold(int holdRow, std::uint16_t value) {
    SetHold(holdRow, value);
    Q_EMIT edited();
}

// The group rules do not run here, unlike in EditGroup.
void PanelConfiguration::ResetGroups() {
    for (int n = 0; n < config::kTeachRows; ++n)
        SetCell(n, TeachWord::Group, 0);
    Q_EMIT edited();
}

void PanelConfiguration::ResetHolds(std::uint16_t value) {
    // The upper bound is included: hold row 0 is HOLD FAIL, so the last vector sits in row
    // kTeachRows.
    for (int r = 0; r <= config::kTeachRows; ++r)
        SetHold(r, value);
    Q_EMIT edited();
}

// The whole batch ends in one teachTableEdited, even when the list is empty. Rows and words are
// not checked here; the caller passes valid ones.
void PanelConfiguration::EditCells(const std::vector<TeachCell>& cells) {
    for (const TeachCell& c : cells)
        SetCell(c.row, c.word, c.value);
    Q_EMIT teachTableEdited();
}

void PanelConfiguration::ResetTable() {
    SetTeachRow(0);
    // Only the five grid words are reset; groups, holds and row colours stay.
    for (int n = 0; n < config::kTeachRows; ++n)
        SetRow(n, teach::GridRow{1, 1, 1, 1, 1});
    Q_EMIT tableReset();
}

// A number outside the table is clamped, so -1 selects row 0, and the signal carries the clamped
// row.
void PanelConfiguration::SetTeachRow(int row) {
    row = std::clamp(row, 0, config::kTeachRows - 1);
    if (row == teachRow_)
        return;
    teachRow_ = row;
    Q_EMIT teachRowChanged(row);
}

void PanelConfiguration::SetAutomaticColour(bool automatic) {
    automaticColour_ = automatic;
    Q_EMIT automaticColourChanged(automatic);
}

// The row is read first, so that words the teach leaves alone keep their values. Its number is
// held in a local because SetTeachRow moves teachRow_ before the colour step. That colour comes
// from the frame shown, whatever values were passed in.
void PanelConfiguration::TeachValues(std::uint16_t x, std::uint16_t y, std::uint16_t intensity) {
    const int taught = teachRow_;
    teach::GridRow words = row(taught);
    teach::TeachValuesToRow(words, x, y, intensity, modes(), toleranceOff_);
    SetRow(taught, words);
    SetTeachRow(teach::NextRowNumber(taught, autoIncrement_));
    // The colour step still addresses the row just written.
    if (automaticColour_)
        SetRowColour(taught, measure::CurrentColour(shownFrame_));
    Q_EMIT teachTableEdited();
}

void PanelConfiguration::TeachShownFrame() {
    TeachValues(shownFrame_.x, shownFrame_.y, shownFrame_.intensity);
}

// Works like TeachValues but leaves the row's colour alone, also in automatic colour mode.
void PanelConfiguration::TeachMeanValues(const teach::MeanValues& mean,
                                         teach::ToleranceChoice colour,
                                         teach::ToleranceChoice intensity) {
    const int taught = teachRow_;
    teach::GridRow words = row(taught);
    teach::TeachMeanToRow(words, mean, modes(), colour, intensity);
    SetRow(taught, words);
    SetTeachRow(teach::NextRowNumber(taught, autoIncrement_));
    Q_EMIT teachTableEdited();
}

void PanelConfiguration::TeachRowWords(const teach::GridRow& words) {
    const int taught = teachRow_;
    SetRow(taught, words);
    SetTeachRow(teach::NextRowNumber(taught, autoIncrement_));
    Q_EMIT teachTableEdited();
}

// Signals even when the colour is unchanged; the row must lie within the table.
void PanelConfiguration::SetRowColour(int row, std::uint32_t colour) {
    rowColours_[static_cast<std::size_t>(row)] = colour;
    Q_EMIT rowColourChanged(row, colour);
}

void PanelConfiguration::SetRowColours(const measure::RowColourTable& colours) {
    rowColours_ = colours;
    Q_EMIT rowColoursChanged();
}

void PanelConfiguration::SetCalibrationFactors(const service::Triple& factors) {
    if (factors == factors_)
        return;
    factors_ = factors;
    Q_EMIT calibrationFactorsChanged(factors);
}

void PanelConfiguration::SetOffsets(const service::Triple& offsets) {
    if (offsets == offsets_)
        return;
    offsets_ = offsets;
    Q_EMIT offsetsChanged(offsets);
}

// Row colours, parameter set, calibration factors and offsets are not part of the model and stay
// behind.
void PanelConfiguration::ToModel(config::ConfigurationModel& model) const {
    model.block = values_.block;
    for (int n = 0; n < config::kTeachRows; ++n)
        for (int w = 0; w < TeachWord::Spare; ++w)
            model.teach(n, w) = values_.teach(n, w);
}

void PanelConfiguration::ShowModel(const config::ConfigurationModel& model) {
    // R3 with the incoming EXTERN TEACH: the TRIGGER ring the values meet.
    SetWord(Word::ExternTeach, model.word(Word::ExternTeach));
    config::ConfigurationModel corrected = values_;
    config::RuleEffects effects;
    config::ApplyExternalTeachRule(corrected, effects);
    ApplyRules(corrected, effects);

    // The model's words are written after the rule's corrections and so win over them; no rule
    // runs on them afterwards.
    for (int w = 0; w < config::kParameterWords; ++w)
        SetWord(w, model.word(w));
    for (int n = 0; n < config::kTeachRows; ++n)
        SetCell(n, TeachWord::Group, model.teach(n, TeachWord::Group));
    SetWord(Word::HoldFail, model.word(Word::HoldFail));
    for (int n = 0; n < config::kTeachRows; ++n)
        SetCell(n, TeachWord::Hold, model.teach(n, TeachWord::Hold));
    for (int n = 0; n < config::kTeachRows; ++n)
        for (int w = 0; w < config::kTeachGridWords; ++w)
            SetCell(n, w, model.teach(n, w));
    Q_EMIT modelShown();
}

// Sends rulesApplied but not edited, as this is no change by the operator.
void PanelConfiguration::RefreshPanelState() {
    config::ConfigurationModel corrected = values_;
    const config::RuleEffects effects = config::RefreshPanelState(corrected);
    ApplyRules(corrected, effects);
}

} // namespace session

#include "moc_panel_configuration.cpp"
