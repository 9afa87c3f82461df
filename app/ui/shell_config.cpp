// The shell's part of the sensor configuration: the parameter, group and
// teach-table pages, SEND and GET, and the parameter file.
#include "app/ui/shell.h"

#include "config/parameter_file.h"
#include "config/ui/group_page.h"
#include "config/ui/parameter_binding.h"
#include "config/ui/parameter_page.h"
#include "teach/ui/teach_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {
QVBoxLayout* PageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    return layout;
}
} // namespace

void Shell::BuildConfigurationPages() {
    MainPanel& main = *mainPanel_;
    parameterPage_ = new config::ParameterPage(main.pages[Page::Parameters]);
    PageLayout(main.pages[Page::Parameters])->addWidget(parameterPage_);
    groupPage_ = new config::GroupPage(main.pages[Page::Groups]);
    PageLayout(main.pages[Page::Groups])->addWidget(groupPage_);
    teachGrid_ = new teach::TeachGrid(main.pages[Page::Teach]);
    teachRow_ = new QSpinBox(main.pages[Page::Teach]);
    teachRow_->setRange(0, config::kTeachRows - 1);
    help_->Attach(teachRow_, QStringLiteral("Select the current number of a row in the TEACH TABLE "
                                            "for TEACH DATA TO."));
    auto* rowLine = new QHBoxLayout;
    rowLine->addWidget(new QLabel(QStringLiteral("No.:"), main.pages[Page::Teach]));
    rowLine->addWidget(teachRow_);
    rowLine->addStretch(1);
    auto* teachLayout = PageLayout(main.pages[Page::Teach]);
    teachLayout->addLayout(rowLine);
    teachLayout->addWidget(teachGrid_, 1);
    parameterPage_->AttachHelp(*help_);
    groupPage_->AttachHelp(*help_);
}

void Shell::BindConfiguration() {
    MainPanel& main = *mainPanel_;
    binding_ = std::make_unique<config::ParameterBinding>(*parameterPage_, *groupPage_, *teachGrid_,
                                                          dialogs_, model, ParameterSet, main.set0,
                                                          main.set1);
    auto& hooks = binding_->hooks;
    hooks.bringTabPageToFront = [this](int page) { mainPanel_->tabs->setCurrentIndex(page); };
    hooks.hideBigGroupDisplay = [this] { grpBig_->hide(); };
    hooks.redrawTeachFigures = [this] { RedrawTeachFigures(); };
    hooks.showOutputIndicators = [this](bool col5) { dataPanel_->ShowOutputIndicators(col5); };
    hooks.showGroupDisplay = [this](bool visible) { dataPanel_->ShowGroupDisplay(visible); };
    hooks.showTriggerIndicator = [this](bool visible) { dataPanel_->ShowTriggerIndicator(visible); };
    hooks.applySignalLabels = [this] { ApplySignalLabels(); };
    hooks.applyDataPanelCalculationModeLabels = [this](int mode) {
        ApplyDataPanelCalculationModeLabels(mode);
    };
    // CBF_GridCtt: an edited cell reaches the model and the views at once.
    connect(teachGrid_, &teach::TeachGrid::valueEdited, this, [this] {
        ControlsToModel();
        RedrawTeachFigures();
        RefreshLiveGraphs();
    });
    // CBF_EditNo: the intensity band follows the row.
    connect(teachRow_, &QSpinBox::valueChanged, this, [this] { DrawIntensityBand(); });
}

void Shell::ControlsToModel() { binding_->ControlsToModel(); }

void Shell::ShowModel() {
    binding_->ModelToControls();
    binding_->PanelStateRefresh();
    RedrawTeachFigures();
    RefreshLiveGraphs();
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

void Shell::Send() { config::Send(link, model, MemoryTarget, ParameterSet, TransferHooks()); }

void Shell::Get() { config::Get(link, model, MemoryTarget, ParameterSet, TransferHooks()); }

void Shell::CBF_ButtonSend() {
    if (flags.GoRunning) {
        flags.SendRequested = true;
        return;
    }
    SetButtonsDimmed(0, 1);
    Send();
    SetButtonsDimmed(0, 0);
}

void Shell::CBF_ButtonGet() {
    if (flags.GoRunning) {
        flags.GetRequested = true;
        return;
    }
    SetButtonsDimmed(0, 1);
    Get();
    SetButtonsDimmed(0, 0);
}

} // namespace app
