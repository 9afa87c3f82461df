// The shell's part of the configuration: the controls' side of a transfer
// and the opening of the two teach panels.
#include "app/ui/command_bar.h"
#include "app/ui/shell.h"
#include "config/parameter_file_review.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/teach_page_controller.h"

namespace app {

void Shell::SetUpTransfers() {
    config::TransferHooks hooks;
    session::Session& session = session_;
    hooks.ControlsToModel = [&session] { session.ControlsToModel(); };
    hooks.ShowModel = [&session] { session.ModelToControls(); };
    toolkit::Dialogs& dialogs = dialogs_;
    hooks.SaveParameterFile = [&session, &dialogs] {
        return config::SaveParameterFileWithDialog(dialogs, session.settings().parameterFile,
                                                   session.model(),
                                                   [&session] { session.ControlsToModel(); });
    };
    // The file's set replaces the panels' only once the operator saw how it
    // differs from the sensor's (known once a sensor answered a connect).
    hooks.LoadParameterFile = [&session, &dialogs] {
        const QString firmware = QString::fromLatin1(session.link().FirmwareVersion);
        return config::LoadParameterFileAfterReview(
                   dialogs, session.settings().parameterFile, session.model(),
                   firmware.isEmpty() ? nullptr : &session.sensorConfiguration(), firmware,
                   [&session] { session.ModelToControls(); }) == config::LoadOutcome::Loaded;
    };
    session.SetTransferHooks(std::move(hooks));
}

// The mean-value panel's labels follow the modes as it opens, and it runs
// its own GO unless a loop already supplies frames.
void Shell::BindTeachPanels() {
    auto& teachPage = page<teach::TeachPageController>();
    auto& meanValues = page<teach::MeanValuePanelController>();
    auto& graphTeach = page<teach::GraphTeachPanelController>();
    // CBF_ButtonTeachMeanVal: the panel in place of the data panel, then GO
    // once the open has returned, unless a loop already supplies frames.
    connect(&teachPage, &teach::TeachPageController::meanValuePanelWanted, this,
            [this, &meanValues] {
                pages_->ShowChildPanel(pages::ChildPanel::MeanValueTeach);
                meanValues.ApplyLabels();
                if (session_.goRunning())
                    return;
                // SetButtonsDimmed (0, 1): SEND and GET are dimmed too while the
                // panel's loop runs; the controls are not taken into the model.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        meanValueLoop_ = true;
                        commands_->RunGoLoop(false, [this] {
                            busy_.NameOperation(QStringLiteral("MEAN-VALUE TEACH (GO)"));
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
                    busy_.ContinueAsGo();
            });
    connect(&teachPage, &teach::TeachPageController::graphTeachPanelWanted, &graphTeach,
            &teach::GraphTeachPanelController::CBF_ButtonTeachRecVal);
}

} // namespace app
