// Binds the parameter page, the group page and the teach grid to the
// configuration model: controls to model, model to controls, the panel state
// refresh, the rules R1 to R6 between values and the controls' callbacks.
// Effects on panels owned elsewhere (data panel, big displays, teach panels,
// table-attributes table, main tab control) go through the hooks; an empty hook
// does nothing.
#pragma once

#include "config/parameter_model.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QAbstractButton;

namespace toolkit {
class Dialogs;
}
namespace teach {
class TeachGrid;
}

namespace config {

class GroupPage;
class ParameterPage;

// Main tab pages that the limit messages bring to the front.
inline constexpr int kParameterTabPage = 1;
inline constexpr int kGroupTabPage = 2;

inline const QString kMaxColTooHighText =
    "ATTENTION! \n\nMAXCOL-No. is too high. \n\nIf color group is disabled and OUMODE=DIRECT LO "
    "or \nDIRECT HI, the maximum number is 5. \nIf OUTMODE=BINARY, the maximum number is 31. "
    "\n\nIf color group is enabled, the maximum number is 31. \n\nMAXCOL-No. will be set to "
    "maximum value.";
inline const QString kGroupTooHighText =
    "ATTENTION! \nIf OUTMODE=DIRECT HI or DIRECT LO: \n5 groups are possible! GROUP 0,1,2,3,4. "
    "\nIf OUTMODE=BINARY: \n31 groups are possible. GROUP 0,1,2.....30. \n\n Cell will be set to "
    "0.";
inline const QString kResetTitle = "ATTENTION!";
inline const QString kResetQuestion = "Do you really want to reset the table?";

struct ParameterBindingHooks {
    // Data panel: true shows the output indicators OUT0 to OUT4 and hides the
    // colour-number and delta C displays (COL5); false the reverse.
    std::function<void(bool col5)> showOutputIndicators;
    // Data panel's group display.
    std::function<void(bool visible)> showGroupDisplay;
    // Hides the big group display GRPBIGP.
    std::function<void()> hideBigGroupDisplay;
    // Data panel's trigger indicator LED TRIG.
    std::function<void(bool visible)> showTriggerIndicator;
    // ApplySignalLabels: X, Y and INT displays labelled for the calculation mode.
    std::function<void()> applySignalLabels;
    // Data panel part of ApplyCalculationModeLabels (tab pages, 3D graph
    // labels, intensity chart range) for this calculation mode.
    std::function<void(int calculationMode)> applyDataPanelCalculationModeLabels;
    // The teach panel labels of the mean-value teach panel.
    std::function<void()> applyTeachPanelLabels;
    std::function<void()> redrawTeachFigures;
    // Brings main tab page kParameterTabPage or kGroupTabPage to the front.
    std::function<void(int page)> bringTabPageToFront;
    // Row label colour of the table-attributes table (row = vector).
    std::function<void(int row, std::uint32_t colour)> setAttributesRowLabelColour;
    // Colour cell of the table-attributes table and entry of RowColours.
    std::function<void(int row, std::uint32_t colour)> paintAttributesRowColour;
};

class ParameterBinding : public QObject {
    Q_OBJECT
public:
    // parameterSet is the shell's ParameterSet; set0 and set1 are the
    // parameter set buttons (either may be null).
    ParameterBinding(ParameterPage& parameters, GroupPage& groups, teach::TeachGrid& grid,
                     toolkit::Dialogs& dialogs, ConfigurationModel& model, int& parameterSet,
                     QAbstractButton* set0, QAbstractButton* set1, QObject* parent = nullptr);

    ParameterBindingHooks hooks;

    // Every control into its word; teach words 0 to 6 from the three tables.
    // The spare word 7 of each vector is left alone.
    void ControlsToModel();
    // EXTERN TEACH first and R3, then the 17 words, then the three tables.
    void ModelToControls();
    // R1, R2, ApplyCalculationModeLabels, R3, R4, R5, R6, teach panel labels.
    void PanelStateRefresh();

    void R1();
    void R2();
    void R3();
    void R4();
    void R5();
    void R6();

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

private:
    void Wire();
    void ReadWord(int word);
    void ApplyGridToleranceColumns();
    // Words 0 to 4 of every vector from the model into the grid.
    void TeachWordsToGrid();

    ParameterPage& parameters_;
    GroupPage& groups_;
    teach::TeachGrid& grid_;
    toolkit::Dialogs& dialogs_;
    ConfigurationModel& model_;
    int& parameterSet_;
    QAbstractButton* set0_;
    QAbstractButton* set1_;
};

} // namespace config
