// The application shell: owns the measurement session, the main panel and
// the page controllers; runs start-up, shutdown, closing, page switching and
// the command buttons.
//
// Adding a page: write its controller (a toolkit::PageController in its
// subsystem's ui/ folder) and register it in Shell::BuildPages with one line.
#pragma once

#include "app/ui/main_panel.h"
#include "app/ui/password_panel.h"
#include "config/ui/page_controllers.h"
#include "measure/ui/repaint_throttle.h"
#include "session/session.h"
#include "teach/teach_row.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/page_context.h"
#include "toolkit/page_controller.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace config {
class ParameterBinding;
}
namespace measure {
class DataPanelController;
class SignalGraphController;
} // namespace measure
namespace teach {
class GraphTeachPanelController;
class MeanValuePanelController;
class TableAttributesController;
class TeachPageController;
} // namespace teach
namespace record {
class RecorderPageController;
}
namespace service {
class CalibrationPageController;
class OffsetPageController;
class ServicePageController;
} // namespace service

namespace app {

class CommunicationController;
class CommunicationPage;

// What the command line sets for this run.
struct StartOptions {
    QString programDir;                     // where the logo picture lives
    QString settingsDir;                    // where PanelSettings.cfg and Installation.cfg live
    std::optional<com232::ComSettings> com; // overrides the file's communication settings
    bool connectAtStart = true;
    std::chrono::milliseconds phaseLimit = com232::Com232::LinkTimeout; // tests shorten it
};

class Shell : public QObject {
    Q_OBJECT
public:
    Shell(toolkit::Dialogs& dialogs, StartOptions options);
    ~Shell() override;

    // Start-up in the fixed order; ends with one connect attempt.
    void InitProgram();
    // Closes the transport and discards the panels.
    void Shutdown();

    // Greys out (dimmed 1) or releases (0) every registered control that
    // starts an exchange; goMode 1 leaves SEND, GET and the memory choice active.
    void SetButtonsDimmed(int goMode, int dimmed);
    // 1 DATAP, 2 GRAPHP, 3 TEACHP1, 4 TEACHP2; any other number shows none.
    void ShowChildPanel(int n);

    // --- callbacks ---------------------------------------------------------
    // Close box of the main panel: GoRunning 0, the settings written once, and
    // the program ends as soon as no operation runs.
    void CBF_MAINP_Close();
    void CBF_TabMain1(int page);
    void CBF_ButtonGo();
    // The GO loop with the command buttons dimmed by goMode (1 leaves SEND,
    // GET and the memory choice active); before runs first, inside the
    // dimmed state.
    void RunGoLoop(int goMode, const std::function<void()>& before = {});
    void CBF_ButtonSend();
    void CBF_ButtonGet();
    void CBF_ButtonStop();
    void CBF_SelectMem(int target);
    void CBF_EditID(const QString& id);
    void CBF_DecoCalibrate1();
    void CBF_StringEnterPW(const QByteArray& entered);
    void CBF_ButtonCloseOffsetCompensation();

    // The transfers of the configuration model with the current selection.
    void Send();
    void Get();
    // Model to controls, the panel state refresh and the redraws that follow a get.
    void ShowModel();
    void ControlsToModel();
    // PaintRowColour: the row's colour in every table that shows it, in
    // RowColours and in the figures (the caller redraws them).
    void PaintRowColour(int row, std::uint32_t colour);
    // EVALUATION MODE, CALCULATION MODE and POWER MODE as the controls hold them.
    teach::TeachModes TeachModesFromControls() const;
    void ReadPanelSettings();
    void WritePanelSettings();

    // --- state -------------------------------------------------------------
    session::Session& session() { return session_; }

    // --- parts -------------------------------------------------------------
    MainPanel& mainPanel() { return *mainPanel_; }
    PasswordPanel& passwordPanel() { return *passwordPanel_; }
    toolkit::BusyState& busy() { return busy_; }
    toolkit::Help& help() { return help_; }
    CommunicationController& communication() { return *communication_; }
    CommunicationPage& comPage();
    config::ParameterPage& parameterPage() { return parameters_->view(); }
    config::GroupPage& groupPage() { return groups_->view(); }
    teach::TeachPageController& teachPage() { return *teachPage_; }
    teach::GraphTeachPanelController& graphTeachPanel() { return *graphTeach_; }
    teach::MeanValuePanelController& meanValuePanel() { return *meanValuePanel_; }
    teach::TableAttributesController& tableAttributes() { return *attributes_; }
    measure::DataPanelController& data() { return *data_; }
    measure::SignalGraphController& signalGraphs() { return *signalGraphs_; }
    record::RecorderPageController& recorder() { return *recorder_; }
    service::CalibrationPageController& calibration() { return *calibration_; }
    service::OffsetPageController& offset() { return *offset_; }
    service::ServicePageController& servicePage() { return *service_; }
    config::ParameterBinding& binding() { return *binding_; }
    QWidget& childPanel(int n) { return *childPanels_.at(static_cast<std::size_t>(n - 1)); }
    const QString& panelSettingsPath() const { return panelSettingsPath_; }

    // Set by the close box; the program ends once no operation runs.
    bool quitRequested() const { return quitRequested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the controller into the tab page and connects its requests.
    template <class Controller, class... Args> Controller& AddPage(int tab, Args&&... args);
    // Builds the controller into a part of a page.
    template <class Controller, class... Args> Controller& AddPart(QWidget& part, Args&&... args);
    // Builds the controller into a new child panel (numbered in order from 1).
    template <class Controller, class... Args> Controller& AddChildPanel(Args&&... args);
    void Adopt(std::unique_ptr<toolkit::PageController> controller);
    // Brings the main-panel tab page that holds the widget to the front.
    void BringToFront(QWidget* widget);

    void BuildPages();
    void BuildCommandButtons();
    void BindConfiguration();
    void BindPanels();
    void BindGraphTeachPanel();
    void BindTableAttributes();
    void BindTeach();
    void BindMeanValuePanel();
    void SetUpTransfers();
    void ApplyPanelSettingsToControls();
    void QuitWhenIdle();

    session::Session session_;
    toolkit::Dialogs& dialogs_;
    StartOptions options_;
    QString panelSettingsPath_;
    bool quitRequested_ = false;

    toolkit::Help help_{dialogs_};
    toolkit::BusyState busy_;
    measure::RepaintThrottle throttle_;
    toolkit::PageContext context_{
        session_, session_.link(), session_.flags(), session_.model(), dialogs_,
        help_,    busy_,           throttle_};
    std::unique_ptr<MainPanel> mainPanel_;
    std::unique_ptr<PasswordPanel> passwordPanel_;
    std::vector<std::unique_ptr<toolkit::PageController>> controllers_;
    std::vector<QWidget*> childPanels_; // owned by the main panel

    CommunicationController* communication_ = nullptr; // owned by controllers_
    config::ParameterPageController* parameters_ = nullptr;
    config::GroupPageController* groups_ = nullptr;
    teach::TeachPageController* teachPage_ = nullptr;
    teach::GraphTeachPanelController* graphTeach_ = nullptr;
    teach::MeanValuePanelController* meanValuePanel_ = nullptr;
    teach::TableAttributesController* attributes_ = nullptr;
    measure::DataPanelController* data_ = nullptr;
    measure::SignalGraphController* signalGraphs_ = nullptr;
    record::RecorderPageController* recorder_ = nullptr;
    service::CalibrationPageController* calibration_ = nullptr;
    service::OffsetPageController* offset_ = nullptr;
    service::ServicePageController* service_ = nullptr;
    std::unique_ptr<config::ParameterBinding> binding_;
};

} // namespace app
