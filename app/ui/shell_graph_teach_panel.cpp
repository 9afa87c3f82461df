// The shell's part of the graph teach panel (TEACHP2): opened from the teach
// page, labelled by the calculation mode, and a recording starts with the
// model and the teach figures up to date.
#include "app/ui/shell.h"

#include "config/ui/parameter_binding.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/teach_page_controller.h"

namespace app {

void Shell::BindGraphTeachPanel() {
    teach::GraphTeachPanelController& panel = *graphTeach_;
    connect(teachPage_, &teach::TeachPageController::graphTeachPanelWanted, &panel,
            &teach::GraphTeachPanelController::CBF_ButtonTeachRecVal);
    connect(binding_.get(), &config::ParameterBinding::calculationModeLabelsChanged, &panel,
            &teach::GraphTeachPanelController::ApplyCalculationModeLabels);
    connect(&panel, &teach::GraphTeachPanelController::recordingStarting, this, [this] {
        ControlsToModel();
        session_.ModelChanged();
    });
}

} // namespace app
