// The application shell: owns the panels, the shared flags and the link, runs
// the start-up sequence, dims the command buttons while the link is busy, and
// shuts down in order.
#pragma once

#include "app/panel_settings.h"
#include "app/ui/communication_page.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "app/ui/main_panel.h"
#include "app/ui/password_panel.h"
#include "config/parameter_model.h"
#include "config/parameter_transfer.h"
#include "link/com232.h"
#include "measure/history.h"
#include "measure/live_view.h"
#include "measure/measurement_frame.h"
#include "measure/ui/big_display.h"
#include "measure/ui/data_panel.h"

#include <QObject>
#include <QSpinBox>
#include <QTimer>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace config {
class GroupPage;
class ParameterBinding;
class ParameterPage;
} // namespace config
namespace teach {
class TeachGrid;
}
namespace measure {
class ColourView2D;
class ColourView3D;
class RepaintThrottle;
class SignalGraphPanel;
class StripChart;
} // namespace measure

namespace app {

// What the command line sets for this run.
struct StartOptions {
    QString programDir;            // where the logo picture lives
    QString settingsDir;           // where PanelSettings.cfg and Installation.cfg live
    std::optional<com232::ComSettings> com; // overrides the file's communication settings
    bool connectAtStart = true;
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

    // Greys out (dimmed 1) or releases (0) the buttons that start an exchange.
    void SetButtonsDimmed(int goMode, int dimmed);
    // 1 DATAP, 2 GRAPHP, 3 TEACHP1, 4 TEACHP2; any other number shows none.
    void ShowChildPanel(int n);
    // Buttons of other pages that SetButtonsDimmed always dims with GO.
    void RegisterDimmedWithGo(QWidget* control);

    // --- callbacks ---------------------------------------------------------
    void CBF_MAINP_Close();
    void CBF_TabMain1(int page);
    void CBF_ButtonTryToConnect();
    void CBF_ButtonAccept();
    void CBF_ButtonChangeBaudrate();
    void CBF_ButtonGo();
    void CBF_ButtonSend();
    void CBF_ButtonGet();
    void CBF_ButtonStop();
    void CBF_SelectMem(int target);
    void CBF_EditID(const QString& id);
    void CBF_DecoCalibrate1();
    void CBF_StringEnterPW(const QByteArray& entered);
    void CBF_ButtonCloseOffsetCompensation();

    void TryToConnect();
    // The transfers of the configuration model with the current selection.
    void Send();
    void Get();
    // Model to controls, the panel state refresh and the redraws that follow a get.
    void ShowModel();
    void ControlsToModel();

    // --- live measurement ----------------------------------------------------
    // One decoded frame: TakeMeasurement, ShowMeasurement, the graphs.
    void FrameReceived();
    void ShowMeasurement();
    void UpdateHistory();
    void RefreshLiveGraphs();
    void RedrawTeachFigures();
    void DrawIntensityBand();
    void ApplySignalLabels();
    // The data panel's share of relabelling for a calculation mode: the 2D or
    // 3D page, the 3D graph labels, the intensity chart's fixed range.
    void ApplyDataPanelCalculationModeLabels(int calculationMode);
    // Writes what the frames stored to the widgets; at most about 60 times a second.
    void RepaintLiveDisplays();
    // The No. field of the teach page: the target row of teaching and of the intensity band.
    int TeachRowNumber() const;
    // Raw data for the calibration page and TEMP for the service page, once those exist.
    std::function<void(const measure::MeasurementFrame&)> onRawData;
    std::function<void(std::uint16_t)> onTemperature;
    void ReadPanelSettings();
    void WritePanelSettings();

    // --- state and parts ---------------------------------------------------
    com232::SharedFlags flags;
    com232::Com232 link{flags};
    config::ConfigurationModel model;
    measure::MeasurementFrame frame{};
    measure::History history;
    measure::Extents TeachExtents;
    int MemoryTarget = config::Memory::Ram;
    int ParameterSet = 0;
    bool TeachToleranceOff = false;
    PanelSettings settings; // PanelId, paths, recent servers, row attributes

    MainPanel& mainPanel() { return *mainPanel_; }
    CommunicationPage& comPage() { return *comPage_; }
    measure::DataPanel& dataPanel() { return *dataPanel_; }
    measure::BigDisplay& colourBig() { return *colBig_; }
    measure::BigDisplay& groupBig() { return *grpBig_; }
    PasswordPanel& passwordPanel() { return *passwordPanel_; }
    QWidget* graphPanel() { return graphPanel_; }
    measure::SignalGraphPanel& signalGraphPanel() { return *signalPanel_; }
    measure::StripChart& rgbChart() { return *rgbChart_; }
    measure::StripChart& intChart() { return *intChart_; }
    measure::ColourView2D& view2D() { return *view2D_; }
    measure::ColourView3D& view3D() { return *view3D_; }
    measure::RepaintThrottle& throttle() { return *throttle_; }
    QWidget* teachPanel1() { return teachPanel1_; }
    QWidget* teachPanel2() { return teachPanel2_; }
    QWidget* calibrationDecoration() { return calibrationDeco_; }
    QPushButton* closeOffsetButton() { return closeOffset_; }
    config::ParameterPage& parameterPage() { return *parameterPage_; }
    config::GroupPage& groupPage() { return *groupPage_; }
    teach::TeachGrid& teachGrid() { return *teachGrid_; }
    QSpinBox* teachRowField() { return teachRow_; }
    config::ParameterBinding& binding() { return *binding_; }
    toolkit::Help& help() { return *help_; }
    const QString& panelSettingsPath() const { return panelSettingsPath_; }

    // Set by the close event; the entry point leaves its event loop on it.
    bool quitRequested() const { return quitRequested_; }

Q_SIGNALS:
    void quitRequestedSignal();

private:
    void BuildPanels();
    void BuildConfigurationPages();
    void BuildLiveGraphs();
    void BindLiveGraphs();
    void BindCallbacks();
    void BindConfiguration();
    config::TransferHooks TransferHooks();
    void ShowLinkReport(const QString& message);
    void ApplyPanelSettingsToControls();

    toolkit::Dialogs& dialogs_;
    StartOptions options_;
    QString panelSettingsPath_;
    QString installationPath_;
    bool quitRequested_ = false;

    std::unique_ptr<toolkit::Help> help_;
    std::unique_ptr<MainPanel> mainPanel_;
    std::unique_ptr<measure::BigDisplay> colBig_;
    std::unique_ptr<measure::BigDisplay> grpBig_;
    std::unique_ptr<PasswordPanel> passwordPanel_;
    CommunicationPage* comPage_ = nullptr; // owned by mainPanel_
    measure::DataPanel* dataPanel_ = nullptr;
    QWidget* graphPanel_ = nullptr;
    QWidget* teachPanel1_ = nullptr;
    QWidget* teachPanel2_ = nullptr;
    QWidget* calibrationDeco_ = nullptr;
    QPushButton* closeOffset_ = nullptr;
    config::ParameterPage* parameterPage_ = nullptr; // owned by the tab pages
    config::GroupPage* groupPage_ = nullptr;
    teach::TeachGrid* teachGrid_ = nullptr;
    QSpinBox* teachRow_ = nullptr;
    QTimer* repaintTimer_ = nullptr;
    std::unique_ptr<measure::RepaintThrottle> throttle_;
    measure::StripChart* rgbChart_ = nullptr; // owned by the data panel's pages
    measure::StripChart* intChart_ = nullptr;
    measure::ColourView2D* view2D_ = nullptr;
    measure::ColourView3D* view3D_ = nullptr;
    measure::SignalGraphPanel* signalPanel_ = nullptr; // GRAPHP, owned by the main panel
    bool busy_ = false;          // an operation has the command buttons dimmed
    bool quitSignalled_ = false;
    std::unique_ptr<config::ParameterBinding> binding_;
    std::vector<QPointer<QWidget>> dimmedWithGo_;
};

} // namespace app
