// The shell's part of teaching: the teach page's operations reach the model,
// the figures and the live graphs; the latest frame feeds TEACH DATA TO.
#include "app/ui/shell.h"

#include "config/ui/parameter_binding.h"
#include "config/ui/parameter_page.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/teach_page_controller.h"

namespace app {

teach::TeachModes Shell::TeachModesFromControls() const {
    const config::ParameterPage& page = parameters_->view();
    return {page.WordValue(config::Word::EvaluationMode),
            page.WordValue(config::Word::CalculationMode), page.WordValue(config::Word::PowerMode)};
}

void Shell::PaintRowColour(int row, std::uint32_t colour) {
    binding_->PaintRowColour(row, colour);
    session_.settings().rows.RowColours[static_cast<std::size_t>(row)] = colour;
}

void Shell::BindTeach() {
    teach::TeachPageController& page = *teachPage_;
    using teach::TeachPageController;
    // A teach or a selection operation: controls to model, figures, graphs.
    connect(&page, &TeachPageController::rowsTaught, this, [this] {
        ControlsToModel();
        session_.ModelChanged();
    });
    // ResetTeachGrid leaves the model alone; the next controls to model
    // (send, parameter-file save, GO start) takes the grid.
    connect(&page, &TeachPageController::gridReset, data_,
            &measure::DataPanelController::DeleteTeachFigures);
    connect(&page, &TeachPageController::rowColourWanted, this, &Shell::PaintRowColour);
}

} // namespace app
