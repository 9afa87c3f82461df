#include "app/ui/configuration_controls.h"

#include "app/ui/command_bar.h"
#include "app/ui/main_panel.h"
#include "app/ui/page_registry.h"
#include "config/parameter_file.h"
#include "config/ui/page_controllers.h"
#include "measure/ui/big_display.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "session/session.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"
#include "toolkit/busy_state.h"

namespace app {

using config::ParameterBinding;

ConfigurationControls::ConfigurationControls(pages::PageContext& context, MainPanel& main,
                                             PageRegistry& pages, CommandBar& commands)
    : QObject(&main), context_(context), pages_(pages), commands_(commands) {
    binding_ =
        std::make_unique<ParameterBinding>(pages.Find<config::ParameterPageController>().view(),
                                           pages.Find<config::GroupPageController>().view(),
                                           pages.Find<teach::TeachPageController>().grid(),
                                           context.dialogs, context.model, main.set0, main.set1);
    session::Session& session = context.session;
    connect(binding_.get(), &ParameterBinding::parameterSetReset, &session,
            [&session] { session.SetParameterSet(0); });
    connect(binding_.get(), &ParameterBinding::pageWanted, &pages, &PageRegistry::BringToFront);
    connect(binding_.get(), &ParameterBinding::teachFiguresChanged, &session,
            &session::Session::ModelChanged);
    connect(binding_.get(), &ParameterBinding::calculationModeLabelsChanged, &session,
            &session::Session::SetCalculationMode);
    session.SetTeachModesSource([this] { return TeachModesFromControls(); });
    connect(binding_.get(), &ParameterBinding::controlsEdited, this,
            &ConfigurationControls::ComparePanels);
    BindDataPanel();
    BindTeach();
    BindTableAttributes();
    BindTeachPanels();
    SetUpTransfers();
}

ConfigurationControls::~ConfigurationControls() = default;

// The data panel's displays that the parameter rules show and hide.
void ConfigurationControls::BindDataPanel() {
    auto& data = pages_.Find<measure::DataPanelController>();
    measure::DataPanel* panel = &data.view();
    connect(binding_.get(), &ParameterBinding::bigGroupDisplayHidden, &data,
            [&data] { data.groupBig().hide(); });
    connect(binding_.get(), &ParameterBinding::outputIndicatorsShown, panel,
            &measure::DataPanel::ShowOutputIndicators);
    connect(binding_.get(), &ParameterBinding::groupDisplayShown, panel,
            &measure::DataPanel::ShowGroupDisplay);
    connect(binding_.get(), &ParameterBinding::triggerIndicatorShown, panel,
            &measure::DataPanel::ShowTriggerIndicator);
    connect(binding_.get(), &ParameterBinding::signalLabelsChanged, &data,
            &measure::DataPanelController::ApplySignalLabels);
}

void ConfigurationControls::BindTeach() {
    auto& page = pages_.Find<teach::TeachPageController>();
    using teach::TeachPageController;
    session::Session& session = context_.session;
    // CBF_GridCtt, and a teach or a selection operation: the grid reaches the
    // model and the views at once.
    for (auto edited : {&TeachPageController::valuesEdited, &TeachPageController::rowsTaught})
        connect(&page, edited, this, [this] {
            ControlsToModel();
            context_.session.ModelChanged();
            ComparePanels();
        });
    // CBF_EditNo: the intensity band follows the row, read from the grid.
    connect(&page, &TeachPageController::rowNumberChanged, &session,
            &session::Session::SetTeachRow);
    session.SetTeachRowSource([grid = QPointer<teach::TeachGrid>(&page.grid())](int row) {
        return grid ? grid->Row(row) : teach::GridRow{};
    });
    // ResetTeachGrid leaves the model alone; the next controls to model
    // (send, parameter-file save, GO start) takes the grid.
    connect(&page, &TeachPageController::gridReset, &pages_.Find<measure::DataPanelController>(),
            &measure::DataPanelController::DeleteTeachFigures);
    connect(&page, &TeachPageController::gridReset, this, &ConfigurationControls::ComparePanels);
    connect(&page, &TeachPageController::rowColourWanted, this,
            &ConfigurationControls::PaintRowColour);
}

// The table attributes' colours reach every table and the figures through
// PaintRowColour; the binding's row marking and colours reach the area; the
// colour mode shows the data panel's colour swatch.
void ConfigurationControls::BindTableAttributes() {
    auto& area = pages_.Find<teach::TableAttributesController>();
    using teach::TableAttributesController;
    connect(binding_.get(), &ParameterBinding::attributesRowColourPainted, &area,
            &TableAttributesController::PaintRowColour);
    connect(binding_.get(), &ParameterBinding::attributesRowLabelColourChanged, &area,
            &TableAttributesController::SetRowLabelColour);
    connect(&area, &TableAttributesController::rowColourSet, this,
            [this](int row, std::uint32_t colour) {
                PaintRowColour(row, colour);
                context_.session.ModelChanged();
            });
    // A load or a reset: every row takes its entry of RowColours.
    connect(&area, &TableAttributesController::rowColoursReplaced, this, [this] {
        PaintRowColours();
        context_.session.ModelChanged();
    });
    QWidget* swatch = pages_.Find<measure::DataPanelController>().view().swatch;
    connect(&area, &TableAttributesController::colourModeChanged, swatch, &QWidget::setVisible);
    swatch->setVisible(area.automatic());
    // In automatic mode every row taught through TeachValuesToRow takes the
    // colour of the current measurement.
    auto& teachPage = pages_.Find<teach::TeachPageController>();
    connect(&area, &TableAttributesController::colourModeChanged, &teachPage,
            &teach::TeachPageController::SetRowColourAutomatic);
    teachPage.SetRowColourAutomatic(area.automatic());
}

// The teach page opens the two teach panels; the mean-value panel's labels
// follow the modes, and a graph-teach recording starts with the model and
// the figures up to date.
void ConfigurationControls::BindTeachPanels() {
    auto& teachPage = pages_.Find<teach::TeachPageController>();
    auto& meanValues = pages_.Find<teach::MeanValuePanelController>();
    auto& graphTeach = pages_.Find<teach::GraphTeachPanelController>();
    // CBF_ButtonTeachMeanVal: the panel in place of the data panel, then GO
    // once the open has returned, unless a loop already supplies frames.
    connect(&teachPage, &teach::TeachPageController::meanValuePanelWanted, this,
            [this, &meanValues] {
                pages_.ShowChildPanel(pages::ChildPanel::MeanValueTeach);
                meanValues.ApplyLabels();
                if (context_.session.flags().GoRunning)
                    return;
                // SetButtonsDimmed (0, 1): SEND and GET are dimmed too while the
                // panel's loop runs; the controls are not taken into the model.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        meanValueLoop_ = true;
                        commands_.RunGoLoop(false, [this] {
                            context_.busy.NameOperation(QStringLiteral("MEAN-VALUE TEACH (GO)"));
                        });
                        meanValueLoop_ = false;
                    },
                    Qt::QueuedConnection);
            });
    // CLOSE: the panel's loop goes on as a plain GO, with SEND and GET usable
    // as the GO button leaves them.
    connect(&meanValues, &teach::MeanValuePanelController::childPanelWanted, this,
            [this](pages::ChildPanel panel) {
                if (panel != pages::ChildPanel::MeanValueTeach && meanValueLoop_)
                    context_.busy.ContinueAsGo();
            });
    connect(binding_.get(), &ParameterBinding::teachPanelLabelsChanged, &meanValues,
            &teach::MeanValuePanelController::ApplyLabels);
    connect(&teachPage, &teach::TeachPageController::graphTeachPanelWanted, &graphTeach,
            &teach::GraphTeachPanelController::CBF_ButtonTeachRecVal);
    connect(&graphTeach, &teach::GraphTeachPanelController::recordingStarting, this, [this] {
        ControlsToModel();
        context_.session.ModelChanged();
    });
}

// The controls' side of SEND and GET, and the parameter file for the FILE target.
void ConfigurationControls::SetUpTransfers() {
    config::TransferHooks hooks;
    hooks.ControlsToModel = [this] { ControlsToModel(); };
    hooks.ShowModel = [this] { ShowModel(); };
    session::Session& session = context_.session;
    toolkit::Dialogs& dialogs = context_.dialogs;
    hooks.SaveParameterFile = [this, &session, &dialogs] {
        return config::SaveParameterFileWithDialog(dialogs, session.settings().parameterFile,
                                                   session.model(), [this] { ControlsToModel(); });
    };
    hooks.LoadParameterFile = [this, &session, &dialogs] {
        return config::LoadParameterFileWithDialog(dialogs, session.settings().parameterFile,
                                                   session.model(), [this] { ShowModel(); }) ==
               config::LoadOutcome::Loaded;
    };
    session.SetTransferHooks(std::move(hooks));
}

void ConfigurationControls::ControlsToModel() {
    binding_->ControlsToModel();
}

void ConfigurationControls::ShowModel() {
    binding_->ModelToControls();
    binding_->PanelStateRefresh();
    context_.session.ModelChanged();
    ComparePanels();
}

void ConfigurationControls::ComparePanels() {
    config::ConfigurationModel panels = context_.model; // the spare words as they are
    binding_->ReadControls(panels);
    context_.session.ComparePanels(panels);
}

teach::TeachModes ConfigurationControls::TeachModesFromControls() const {
    const config::ParameterPage& page = pages_.Find<config::ParameterPageController>().view();
    return {page.WordValue(config::Word::EvaluationMode),
            page.WordValue(config::Word::CalculationMode), page.WordValue(config::Word::PowerMode)};
}

void ConfigurationControls::PaintRowColour(int row, std::uint32_t colour) {
    binding_->PaintRowColour(row, colour);
    context_.session.settings().rows.RowColours[static_cast<std::size_t>(row)] = colour;
}

void ConfigurationControls::PaintRowColours() {
    const auto& colours = context_.session.settings().rows.RowColours;
    for (int row = 0; row < config::kTeachRows; ++row)
        binding_->PaintRowColour(row, colours[static_cast<std::size_t>(row)]);
}

} // namespace app

#include "moc_configuration_controls.cpp"
