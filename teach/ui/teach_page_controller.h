// The controller of the main panel's teach page (TEACH): the teach grid and
// the No. field show and edit the teach table and the teach row of the
// panels' configuration; TEACH DATA TO, the grid's context menu and reset
// edit it too.
#pragma once

#include "config/panel_rules.h"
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
    TeachPageController(pages::PageContext& context, QWidget& page);

    TeachGrid& grid() { return *grid_; }
    QSpinBox& rowField() { return *row_; }
    int TeachRowNumber() const;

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
    // ResetTeachGrid after its confirmation; false when the operator declined.
    bool ResetTeachGrid();

    // Selection operations of the context menu (the prompt asks for values).
    void SetSelectionTo();
    void IncrementSelectionWith();
    void ResetSelection();
    // "Teach tolerance off" and "Teach tolerance on" of the context menu.
    void SetTeachToleranceOff(bool off);
    bool TeachToleranceOff() const;

Q_SIGNALS:
    // The open buttons of the two teach panels (ShowChildPanel 3 and 4).
    void meanValuePanelWanted();
    void graphTeachPanelWanted();

private:
    void BuildContextMenu();
    void Bind();
    // Every value cell with its word of the configuration.
    void ShowTable();
    void ShowCell(int row, int word, std::uint16_t value);
    void PaintRowColours();
    void ApplyRules(const config::RuleEffects& effects);
    // Visits the value cells of the selection row by row; false without one.
    bool ForEachSelectedValueCell(const std::function<void(int row, int column)>& visit);

    TeachGrid* grid_; // owned by the page
    QSpinBox* row_;
    Controls controls_;
};

} // namespace teach
