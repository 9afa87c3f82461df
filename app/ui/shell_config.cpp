// The shell's part of the sensor configuration: the binding of the parameter,
// group and teach pages to the model, SEND and GET, and the parameter file.
#include "app/ui/shell.h"

#include "config/parameter_file.h"
#include "config/ui/group_page.h"
#include "config/ui/parameter_binding.h"
#include "measure/ui/big_display.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"

namespace app {

void Shell::BindConfiguration() {
    MainPanel& main = *mainPanel_;
    binding_ = std::make_unique<config::ParameterBinding>(parameterPage(), groupPage(),
                                                          teachPage_->grid(), dialogs_, model,
                                                          ParameterSet, main.set0, main.set1);
    using config::ParameterBinding;
    measure::DataPanelController* data = data_;
    measure::DataPanel* panel = &data_->view();
    connect(binding_.get(), &ParameterBinding::pageWanted, this, &Shell::BringToFront);
    connect(binding_.get(), &ParameterBinding::bigGroupDisplayHidden, data,
            [data] { data->groupBig().hide(); });
    connect(binding_.get(), &ParameterBinding::teachFiguresChanged, data,
            &measure::DataPanelController::RedrawTeachFigures);
    connect(binding_.get(), &ParameterBinding::outputIndicatorsShown, panel,
            &measure::DataPanel::ShowOutputIndicators);
    connect(binding_.get(), &ParameterBinding::groupDisplayShown, panel,
            &measure::DataPanel::ShowGroupDisplay);
    connect(binding_.get(), &ParameterBinding::triggerIndicatorShown, panel,
            &measure::DataPanel::ShowTriggerIndicator);
    connect(binding_.get(), &ParameterBinding::signalLabelsChanged, data,
            &measure::DataPanelController::ApplySignalLabels);
    connect(binding_.get(), &ParameterBinding::calculationModeLabelsChanged, data,
            &measure::DataPanelController::ApplyCalculationModeLabels);

    // CBF_GridCtt: an edited cell reaches the model and the views at once.
    connect(teachPage_, &teach::TeachPageController::valuesEdited, this, [this] {
        ControlsToModel();
        data_->RedrawTeachFigures();
        data_->RefreshLiveGraphs();
    });
    // CBF_EditNo: the intensity band follows the row.
    connect(teachPage_, &teach::TeachPageController::rowNumberChanged, data,
            &measure::DataPanelController::SetTeachRow);
}

void Shell::ControlsToModel() {
    binding_->ControlsToModel();
}

void Shell::ShowModel() {
    binding_->ModelToControls();
    binding_->PanelStateRefresh();
    data_->RedrawTeachFigures();
    data_->RefreshLiveGraphs();
}

config::TransferHooks Shell::TransferHooks() {
    config::TransferHooks hooks;
    hooks.ControlsToModel = [this] { ControlsToModel(); };
    hooks.ShowModel = [this] { ShowModel(); };
    hooks.SaveParameterFile = [this] {
        config::SaveParameterFileWithDialog(dialogs_, settings.parameterFile, model,
                                            [this] { ControlsToModel(); });
    };
    hooks.LoadParameterFile = [this] {
        config::LoadParameterFileWithDialog(dialogs_, settings.parameterFile, model,
                                            [this] { ShowModel(); });
    };
    return hooks;
}

void Shell::Send() {
    config::Send(link, model, MemoryTarget, ParameterSet, TransferHooks());
}

void Shell::Get() {
    config::Get(link, model, MemoryTarget, ParameterSet, TransferHooks());
}

void Shell::CBF_ButtonSend() {
    if (flags.GoRunning) {
        flags.SendRequested = true;
        return;
    }
    busy_.RunExclusive([this] { Send(); });
}

void Shell::CBF_ButtonGet() {
    if (flags.GoRunning) {
        flags.GetRequested = true;
        return;
    }
    busy_.RunExclusive([this] { Get(); });
}

} // namespace app
