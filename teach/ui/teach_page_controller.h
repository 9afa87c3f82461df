// The controller of the main panel's teach page (TEACH): the teach grid, the
// master copy of the teach rows while the program runs, the No. field, the
// target row of every teach operation, and the teach operations themselves:
// TEACH DATA TO, the grid's context menu, reset, and the teaches the two
// teach panels ask for.
#pragma once

#include "pages/page_controller.h"
#include "teach/teach_row.h"

#include <cstdint>
#include <functional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QSpinBox;

namespace teach {

class TeachGrid;

class TeachPageController : public pages::PageController {
    Q_OBJECT
public:
    // The modes of a teach are the session's CurrentTeachModes (the controls'
    // values at that moment); the teach panels' values arrive through the
    // session too.
    TeachPageController(pages::PageContext& context, QWidget& page);

    TeachGrid& grid() { return *grid_; }
    QSpinBox& rowField() { return *row_; }
    int TeachRowNumber() const;
    TeachModes Modes() const;

    struct Controls {
        QCheckBox* autoIncrement = nullptr;         // CBF_RadioInc
        QPushButton* teachDataTo = nullptr;         // CBF_ButtonTeachDataTo
        QPushButton* resetTable = nullptr;          // CBF_ButtonResetTable
        QPushButton* teachMeanValues = nullptr;     // CBF_ButtonTeachMeanVal
        QPushButton* teachRecordedValues = nullptr; // CBF_ButtonTeachRecVal
        QMenu* menu = nullptr;                      // the grid's context menu
        QAction* toleranceOff = nullptr;            // "Teach tolerance off"
        QAction* toleranceOn = nullptr;             // "Teach tolerance on"
    };
    const Controls& controls() const { return controls_; }

    // --- teach operations --------------------------------------------------
    // TeachValuesToRow into the No. row: X, Y, the intensity and, unless
    // "Teach tolerance off" was chosen, the default tolerances; then the
    // auto-increment and, in automatic colour mode, the row colour.
    // Emits rowsTaught.
    void TeachValuesToRow(std::uint16_t x, std::uint16_t y, std::uint16_t intensity);
    // The mean-value panel's teach into the No. row, with auto-increment.
    // Emits rowsTaught.
    void TeachMeanValues(const MeanValues& mean, ToleranceChoice colour, ToleranceChoice intensity);
    // ResetTeachGrid after its confirmation; false when the operator declined.
    bool ResetTeachGrid();

    // Selection operations of the context menu (the prompt asks for values).
    void SetSelectionTo();
    void IncrementSelectionWith();
    void ResetSelection();
    void SetTeachToleranceOff(bool off);
    bool TeachToleranceOff() const { return toleranceOff_; }

    // --- state the shell feeds ---------------------------------------------
    // The latest frame shown: X, Y, INT (or s, i, M) for TEACH DATA TO.
    void SetLatestValues(std::uint16_t x, std::uint16_t y, std::uint16_t intensity);
    // CurrentColour of the latest frame shown (0xRRGGBB).
    void SetCurrentColour(std::uint32_t colour) { currentColour_ = colour; }
    // The colour mode switch of the table attributes: automatic recolours
    // every row taught through TeachValuesToRow.
    void SetRowColourAutomatic(bool automatic) { automaticColour_ = automatic; }

Q_SIGNALS:
    // CBF_GridCtt: the operator changed a cell.
    void valuesEdited();
    // CBF_EditNo.
    void rowNumberChanged(int row);
    // A teach or a selection operation wrote the grid: controls to model,
    // RedrawTeachFigures and the live graphs follow.
    void rowsTaught();
    // ResetTeachGrid cleared the grid: the figures are to be deleted.
    void gridReset();
    // PaintRowColour for a taught row in automatic colour mode.
    void rowColourWanted(int row, std::uint32_t colour);
    // The open buttons of the two teach panels (ShowChildPanel 3 and 4).
    void meanValuePanelWanted();
    void graphTeachPanelWanted();

private:
    void BuildContextMenu();
    void AdvanceRowNumber();
    // Visits the value cells of the selection row by row; false without one.
    bool ForEachSelectedValueCell(const std::function<void(int row, int column)>& visit);

    TeachGrid* grid_; // owned by the page
    QSpinBox* row_;
    Controls controls_;
    bool toleranceOff_ = false;
    bool automaticColour_ = false;
    std::uint32_t currentColour_ = 0;
    std::uint16_t latestX_ = 0, latestY_ = 0, latestIntensity_ = 0;
};

} // namespace teach
