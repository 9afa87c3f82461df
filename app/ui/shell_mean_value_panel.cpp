// The shell's part of the mean-value teach panel: opened from the teach page
// it starts GO unless a loop already runs, it shows every frame, and its
// labels follow the evaluation and calculation modes.
#include "app/ui/shell.h"

#include "config/ui/parameter_binding.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/teach_page_controller.h"

namespace app {

void Shell::BindMeanValuePanel() {
    teach::MeanValuePanelController* panel = meanValuePanel_;
    // CBF_ButtonTeachMeanVal: the panel in place of the data panel, then GO
    // once the open has returned, unless a loop already supplies frames.
    connect(teachPage_, &teach::TeachPageController::meanValuePanelWanted, this, [this, panel] {
        ShowChildPanel(3);
        panel->ApplyLabels();
        if (session_.flags().GoRunning)
            return;
        // SetButtonsDimmed (0, 1): SEND and GET are dimmed too while the
        // panel's loop runs; the controls are not taken into the model.
        QMetaObject::invokeMethod(
            this, [this] { RunGoLoop(0); }, Qt::QueuedConnection);
    });
    connect(binding_.get(), &config::ParameterBinding::calculationModeLabelsChanged, panel,
            &teach::MeanValuePanelController::ApplyCalculationModeLabels);
    connect(binding_.get(), &config::ParameterBinding::teachPanelLabelsChanged, panel,
            &teach::MeanValuePanelController::ApplyLabels);
}

} // namespace app
