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
                                                          teachPage_->grid(), dialogs_,
                                                          session_.model(), main.set0, main.set1);
    connect(binding_.get(), &config::ParameterBinding::parameterSetReset, &session_,
            [this] { session_.SetParameterSet(0); });
    using config::ParameterBinding;
    measure::DataPanelController* data = data_;
    measure::DataPanel* panel = &data_->view();
    connect(binding_.get(), &ParameterBinding::pageWanted, this, &Shell::BringToFront);
    connect(binding_.get(), &ParameterBinding::bigGroupDisplayHidden, data,
            [data] { data->groupBig().hide(); });
    connect(binding_.get(), &ParameterBinding::teachFiguresChanged, &session_,
            &session::Session::ModelChanged);
    connect(binding_.get(), &ParameterBinding::outputIndicatorsShown, panel,
            &measure::DataPanel::ShowOutputIndicators);
    connect(binding_.get(), &ParameterBinding::groupDisplayShown, panel,
            &measure::DataPanel::ShowGroupDisplay);
    connect(binding_.get(), &ParameterBinding::triggerIndicatorShown, panel,
            &measure::DataPanel::ShowTriggerIndicator);
    connect(binding_.get(), &ParameterBinding::signalLabelsChanged, data,
            &measure::DataPanelController::ApplySignalLabels);
    connect(binding_.get(), &ParameterBinding::calculationModeLabelsChanged, &session_,
            &session::Session::SetCalculationMode);

    // CBF_GridCtt: an edited cell reaches the model and the views at once.
    connect(teachPage_, &teach::TeachPageController::valuesEdited, this, [this] {
        ControlsToModel();
        session_.ModelChanged();
    });
    // CBF_EditNo: the intensity band follows the row.
    connect(teachPage_, &teach::TeachPageController::rowNumberChanged, &session_,
            &session::Session::SetTeachRow);
    SetUpTransfers();
}

void Shell::ControlsToModel() {
    binding_->ControlsToModel();
}

void Shell::ShowModel() {
    binding_->ModelToControls();
    binding_->PanelStateRefresh();
    session_.ModelChanged();
}

// The controls' side of SEND and GET, and the parameter file for the FILE target.
void Shell::SetUpTransfers() {
    config::TransferHooks hooks;
    hooks.ControlsToModel = [this] { ControlsToModel(); };
    hooks.ShowModel = [this] { ShowModel(); };
    hooks.SaveParameterFile = [this] {
        config::SaveParameterFileWithDialog(dialogs_, session_.settings().parameterFile,
                                            session_.model(), [this] { ControlsToModel(); });
    };
    hooks.LoadParameterFile = [this] {
        config::LoadParameterFileWithDialog(dialogs_, session_.settings().parameterFile,
                                            session_.model(), [this] { ShowModel(); });
    };
    session_.SetTransferHooks(std::move(hooks));
}

void Shell::Send() {
    session_.Send();
}

void Shell::Get() {
    session_.Get();
}

// During GO the request is served between two frames.
void Shell::CBF_ButtonSend() {
    if (session_.flags().GoRunning)
        session_.RequestSend();
    else
        busy_.RunExclusive([this] { session_.Send(); });
}

void Shell::CBF_ButtonGet() {
    if (session_.flags().GoRunning)
        session_.RequestGet();
    else
        busy_.RunExclusive([this] { session_.Get(); });
}

} // namespace app
