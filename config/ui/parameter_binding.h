// Binds the parameter page, the group page and the teach grid to the
// configuration model: controls to model, model to controls, the panel state
// refresh, the rules R1 to R6 between values and the controls' callbacks.
// Effects on panels owned elsewhere (data panel, big displays, teach panels,
// table-attributes table, main tab control) are signals to the owner.
#pragma once

#include "config/parameter_model.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QAbstractButton;

namespace toolkit {
class Dialogs;
class WordTable;
} // namespace toolkit

namespace config {

class GroupPage;
class ParameterPage;

inline const QString kMaxColTooHighText =
    "ATTENTION! \n\nMAXCOL-No. is too high. \n\nIf color group is disabled and OUMODE=DIRECT LO "
    "or \nDIRECT HI, the maximum number is 5. \nIf OUTMODE=BINARY, the maximum number is 31. "
    "\n\nIf color group is enabled, the maximum number is 31. \n\nMAXCOL-No. will be set to "
    "maximum value.";
inline const QString kGroupTooHighText =
    "ATTENTION! \nIf OUTMODE=DIRECT HI or DIRECT LO: \n5 groups are possible! GROUP 0,1,2,3,4. "
    "\nIf OUTMODE=BINARY: \n31 groups are possible. GROUP 0,1,2.....30. \n\n Cell will be set to "
    "0.";

class ParameterBinding : public QObject {
    Q_OBJECT
public:
    // grid is the teach grid: kTeachGridWords value columns, one row per
    // vector. set0 and set1 are the parameter set buttons (either may be null).
    ParameterBinding(ParameterPage& parameters, GroupPage& groups, toolkit::WordTable& grid,
                     toolkit::Dialogs& dialogs, ConfigurationModel& model, QAbstractButton* set0,
                     QAbstractButton* set1, QObject* parent = nullptr);

    // Every control into its word; teach words 0 to 6 from the three tables.
    // The spare word 7 of each vector is left alone.
    void ControlsToModel();
    // The same reading into another copy of the model; the model stays as it is.
    void ReadControls(ConfigurationModel& into) const;
    // EXTERN TEACH first and R3, then the 17 words, then the three tables.
    void ModelToControls();
    // R1, R2, ApplyCalculationModeLabels, R3, R4, R5, R6, teach panel labels.
    void PanelStateRefresh();

    // The rules between parameter values, R1 to R6 of the sensor's documentation.
    void ApplyPowerRule();          // R1: power section
    void ApplyEvaluationModeRule(); // R2: evaluation mode
    void ApplyExternalTeachRule();  // R3: external teach and trigger items
    void ApplyTriggerRule();        // R4: trigger
    void ApplyColourGroupRule();    // R5: colour groups
    void ApplyLimitsRule();         // R6: limits and active rows

    // Grid labels and the data panel hook for the CALCULATION MODE control.
    void ApplyCalculationModeLabels();
    // Colour of vector r in the grid, the group and hold tables and the
    // table-attributes table hook.
    void PaintRowColour(int row, std::uint32_t colour);

    void CBF_EditPmode();
    void CBF_EditLedMode();
    void CBF_EditExteach();
    void CBF_EditTrigger();
    void CBF_EditEvalmode();
    void CBF_EditCalcmode();
    void CBF_EditMaxcolNo();
    void CBF_EditDigOutmode();
    void CBF_EditColorGroups();
    void CBF_EditGridGroups();
    void CBF_ButtonResetGroupTable();
    void CBF_ButtonResetHoldTable();

Q_SIGNALS:
    // A rule greyed out the parameter set buttons: set 0 is in force.
    void parameterSetReset();
    // Data panel: true shows the output indicators OUT0 to OUT4 and hides the
    // colour-number and delta C displays (COL5); false the reverse.
    void outputIndicatorsShown(bool col5);
    // Data panel's group display.
    void groupDisplayShown(bool visible);
    // The big group display GRPBIGP is to be hidden.
    void bigGroupDisplayHidden();
    // Data panel's trigger indicator LED TRIG.
    void triggerIndicatorShown(bool visible);
    // ApplySignalLabels: X, Y and INT displays labelled for the calculation mode.
    void signalLabelsChanged(int calculationMode);
    // ApplyCalculationModeLabels for the pages outside this binding (the data
    // panel's tab pages, 3D labels and intensity range, the teach panels).
    void calculationModeLabelsChanged(int calculationMode);
    // The labels of the mean-value teach panel follow the evaluation mode.
    void teachPanelLabelsChanged();
    // RedrawTeachFigures: the teach table in the model changed.
    void teachFiguresChanged();
    // A limit message is about to be shown for this page (parameters or groups).
    void pageWanted(QWidget* page);
    // The operator changed a control of the parameter or group page (after
    // the rules it runs): the panels may now differ from the sensor.
    void controlsEdited();
    // Row label colour of the table-attributes table (row = vector).
    void attributesRowLabelColourChanged(int row, std::uint32_t colour);
    // Colour cell of the table-attributes table and entry of RowColours.
    void attributesRowColourPainted(int row, std::uint32_t colour);

private:
    void Wire();
    void ReadWord(int word);
    std::uint16_t WordFromControls(int word) const;
    void ApplyGridToleranceColumns();
    // Words 0 to 4 of every vector from the model into the grid.
    void TeachWordsToGrid();

    ParameterPage& parameters_;
    GroupPage& groups_;
    toolkit::WordTable& grid_;
    toolkit::Dialogs& dialogs_;
    ConfigurationModel& model_;
    QAbstractButton* set0_;
    QAbstractButton* set1_;
};

} // namespace config
