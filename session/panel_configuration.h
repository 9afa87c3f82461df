// The configuration as the panels show it, apart from any widget: the 17
// parameter words, the teach table as the grid and the group and hold tables
// hold it, the parameter set, the rows' colours, the calibration factors and
// offsets of their pages' boxes, and the state of a teach (the No. row, auto
// increment, tolerance off, the colour mode, the frame the data panel shows).
// The pages show it and edit it; "controls to model" copies it into the
// configuration model, "model to controls" copies the model into it.
#pragma once

#include "config/panel_rules.h"
#include "config/parameter_model.h"
#include "measure/measurement_frame.h"
#include "measure/row_colours.h"
#include "service/calibration.h"
#include "teach/teach_row.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace session {

// One cell of the teach table: word 0 to 6 of a vector.
struct TeachCell {
    int row = 0;
    int word = 0;
    std::uint16_t value = 0;
};

class PanelConfiguration : public QObject {
    Q_OBJECT
public:
    // Row of the hold table that holds HOLD FAIL; row n + 1 is the HOLD of vector n.
    static constexpr int kHoldFailRow = 0;

    // rowColours: the panel settings' RowColours, which the settings file keeps.
    explicit PanelConfiguration(measure::RowColourTable& rowColours, QObject* parent = nullptr);

    // --- the values ----------------------------------------------------------
    // The words and teach words 0 to 6 of every vector; the spare word is 0.
    const config::ConfigurationModel& values() const { return values_; }
    std::uint16_t word(int word) const { return values_.word(word); }
    std::uint16_t cell(int row, int word) const { return values_.teach(row, word); }
    // Words 0 to 4 of a vector, as the teach grid shows them.
    teach::GridRow row(int row) const;
    // HOLD FAIL (row 0) or the HOLD of vector row - 1.
    std::uint16_t hold(int holdRow) const;
    // EVALUATION MODE, CALCULATION MODE and POWER MODE for a teach.
    teach::TeachModes modes() const;

    // Values from outside the operator (a page's correction of what its
    // control cannot show, the model's values): shown, no rule runs.
    void SetWord(int word, std::uint16_t value);
    void SetCell(int row, int word, std::uint16_t value);
    void SetRow(int row, const teach::GridRow& words);
    void SetHold(int holdRow, std::uint16_t value);

    // --- the operator's changes ----------------------------------------------
    // A parameter word or the COLOR GROUP switch: the rules of its callback
    // run (a CALCULATION MODE change converts the teach layout first), then
    // edited.
    void EditWord(int word, std::uint16_t value);
    // A cell of the group table (R6 follows) or of the hold table; edited.
    void EditGroup(int row, std::uint16_t value);
    void EditHold(int holdRow, std::uint16_t value);
    // The reset buttons of the group page (after their confirmation); edited.
    void ResetGroups();
    void ResetHolds(std::uint16_t value);
    // Cells of the teach grid: teachTableEdited.
    void EditCells(const std::vector<TeachCell>& cells);
    // ResetTeachGrid (after its confirmation): No. 0, every value cell 1,
    // tableReset. The model is left as it is.
    void ResetTable();

    // --- teaching ------------------------------------------------------------
    int teachRow() const { return teachRow_; }
    void SetTeachRow(int row);
    bool autoIncrement() const { return autoIncrement_; }
    void SetAutoIncrement(bool on) { autoIncrement_ = on; }
    bool toleranceOff() const { return toleranceOff_; }
    void SetToleranceOff(bool off) { toleranceOff_ = off; }
    // The colour mode of the table attributes: automatic recolours every row
    // taught from a measurement with the colour of the frame shown.
    bool automaticColour() const { return automaticColour_; }
    void SetAutomaticColour(bool automatic);
    // The frame the data panel's displays show (at a fast link older than
    // the latest one): TEACH DATA TO teaches what the operator sees.
    const measure::MeasurementFrame& shownFrame() const { return shownFrame_; }
    void SetShownFrame(const measure::MeasurementFrame& frame) { shownFrame_ = frame; }
    // TeachValuesToRow into the No. row: X, Y, the intensity and, unless
    // tolerance off, the default tolerances; then the auto-increment and, in
    // automatic colour mode, the row's colour. teachTableEdited.
    void TeachValues(std::uint16_t x, std::uint16_t y, std::uint16_t intensity);
    // TEACH DATA TO: the values of the frame shown.
    void TeachShownFrame();
    // The mean-value teach into the No. row, with auto-increment. teachTableEdited.
    void TeachMeanValues(const teach::MeanValues& mean, teach::ToleranceChoice colour,
                         teach::ToleranceChoice intensity);
    // Words 0 to 4 worked out from recorded lines (the review's TEACH SPAN)
    // into the No. row, with auto-increment. teachTableEdited.
    void TeachRowWords(const teach::GridRow& words);

    // --- row colours, parameter set, calibration -----------------------------
    std::uint32_t rowColour(int row) const { return rowColours_[static_cast<std::size_t>(row)]; }
    const measure::RowColourTable& rowColours() const { return rowColours_; }
    void SetRowColour(int row, std::uint32_t colour);
    void SetRowColours(const measure::RowColourTable& colours);
    int parameterSet() const { return parameterSet_; }
    void SetParameterSet(int set) { parameterSet_ = set; }
    const service::Triple& calibrationFactors() const { return factors_; }
    const service::Triple& offsets() const { return offsets_; }
    void SetCalibrationFactors(const service::Triple& factors);
    void SetOffsets(const service::Triple& offsets);

    // --- model ---------------------------------------------------------------
    // Controls to model: every word and teach words 0 to 6; the spare word
    // of each vector is left as it is.
    void ToModel(config::ConfigurationModel& model) const;
    // Model to controls: EXTERN TEACH and R3 first, then every word and the
    // three tables.
    void ShowModel(const config::ConfigurationModel& model);
    // The panel state refresh: every rule on the values held.
    void RefreshPanelState();

Q_SIGNALS:
    void wordChanged(int word, std::uint16_t value);
    // Teach word 0 to 6 of a vector (5 its GROUP, 6 its HOLD).
    void cellChanged(int row, int word, std::uint16_t value);
    // The rules that ran decided this for the controls.
    void rulesApplied(const config::RuleEffects& effects);
    // An operator's change of the parameter or group page ended, its rules
    // applied: the panels may now differ from the sensor.
    void edited();
    // Model to controls ended: every control shows its value anew (an edit
    // open in one is dropped).
    void modelShown();
    // The teach layout followed a CALCULATION MODE change.
    void teachLayoutConverted();
    // The teach grid was edited or a row taught.
    void teachTableEdited();
    // ResetTeachGrid cleared the grid.
    void tableReset();
    void teachRowChanged(int row);
    void automaticColourChanged(bool automatic);
    void rowColourChanged(int row, std::uint32_t colour);
    void rowColoursChanged();
    void calibrationFactorsChanged(const service::Triple& factors);
    void offsetsChanged(const service::Triple& offsets);

private:
    // The values the rules corrected into the panels, then their decisions.
    void ApplyRules(const config::ConfigurationModel& corrected,
                    const config::RuleEffects& effects);

    config::ConfigurationModel values_{};
    measure::RowColourTable& rowColours_;
    int parameterSet_ = 0;
    service::Triple factors_{};
    service::Triple offsets_{};
    int teachRow_ = 0;
    bool autoIncrement_ = false;
    bool toleranceOff_ = false;
    bool automaticColour_ = false;
    measure::MeasurementFrame shownFrame_{};
};

} // namespace session
