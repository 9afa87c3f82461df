#include "app/ui/shell.h"

#include "app/settings_location.h"
#include "app/service_password.h"
#include "app/ui/logo.h"
#include "config/ui/parameter_binding.h"
#include "measure/ui/repaint_throttle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace app {

namespace {

// A decoration that answers only a right double click.
class RightDoubleClickFilter : public QObject {
public:
    RightDoubleClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

QWidget* MakeChildPanel(const QString& name) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    return panel;
}

} // namespace

Shell::Shell(toolkit::Dialogs& dialogs, StartOptions options)
    : dialogs_(dialogs), options_(std::move(options)) {
    BuildPanels();
    BindCallbacks();
}

Shell::~Shell() { Shutdown(); }

void Shell::BuildPanels() {
    help_ = std::make_unique<toolkit::Help>(dialogs_);
    mainPanel_ = std::make_unique<MainPanel>();
    MainPanel& main = *mainPanel_;

    comPage_ = new CommunicationPage(*help_, main.pages[Page::Communication]);
    auto* comLayout = new QVBoxLayout(main.pages[Page::Communication]);
    comLayout->setContentsMargins(2, 2, 2, 2);
    comLayout->addWidget(comPage_);

    // The decoration framing the calibration controls: the way to the
    // service password.
    calibrationDeco_ = new QFrame(main.pages[Page::Calibration]);
    static_cast<QFrame*>(calibrationDeco_)->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* calibrationLayout = new QVBoxLayout(main.pages[Page::Calibration]);
    calibrationLayout->addWidget(calibrationDeco_);
    calibrationDeco_->installEventFilter(
        new RightDoubleClickFilter(calibrationDeco_, [this] { CBF_DecoCalibrate1(); }));

    closeOffset_ = new QPushButton(QStringLiteral("CLOSE"), main.pages[Page::Offset]);
    auto* offsetLayout = new QVBoxLayout(main.pages[Page::Offset]);
    offsetLayout->addStretch(1);
    offsetLayout->addWidget(closeOffset_);
    help_->Attach(closeOffset_, QStringLiteral("Close PANEL and return to MAIN PANEL. "));

    BuildConfigurationPages();

    dataPanel_ = new measure::DataPanel(*help_);
    dataPanel_->setObjectName(QStringLiteral("DATAP"));
    BuildLiveGraphs();
    teachPanel1_ = MakeChildPanel(QStringLiteral("TEACHP1"));
    teachPanel2_ = MakeChildPanel(QStringLiteral("TEACHP2"));
    for (QWidget* panel : {static_cast<QWidget*>(dataPanel_), graphPanel_, teachPanel1_, teachPanel2_})
        main.AddChildPanel(panel);

    colBig_ = std::make_unique<measure::BigDisplay>(QStringLiteral("COLOR"));
    grpBig_ = std::make_unique<measure::BigDisplay>(QStringLiteral("GROUP"));
    passwordPanel_ = std::make_unique<PasswordPanel>(mainPanel_.get());

    help_->Attach(main.tabs->tabBar(), QStringLiteral("Select TAB-window."));
    help_->Attach(main.send,
                  QStringLiteral("All the parameters of the PC-User-Interface are transferred to "
                                 "the sensor or to a selectable file. \nThe target of the "
                                 "parameter transfer is determined by the select button (RAM, "
                                 "EEPROM, FILE). \n\nShortcut Key: F9. "));
    help_->Attach(main.get,
                  QStringLiteral("Sensor or file parameters are transferred to the "
                                 "PC-User-Interface. \nThe source of the parameter transfer is "
                                 "determined by the select button (RAM, EEPROM, FILE). "
                                 "\n\nShortcut Key: F10. "));
    help_->Attach(main.go, QStringLiteral("Starts data transfer from sensor to PC. \n\nShortcut "
                                          "Key: F11. "));
    help_->Attach(main.stop, QStringLiteral("Stops data transfer from sensor to PC. \n\nShortcut "
                                            "Key: F12. "));
    for (QPushButton* b : {main.ram, main.eeprom, main.file})
        help_->Attach(b, QStringLiteral("Select source respectively the target for the "
                                        "parameter transfer."));
    for (QPushButton* b : {main.set0, main.set1})
        help_->Attach(b, QStringLiteral("Select parameter set which should be transfered."));
}

void Shell::BindCallbacks() {
    MainPanel& main = *mainPanel_;
    main.onClose = [this] { CBF_MAINP_Close(); };
    connect(main.tabs, &QTabWidget::currentChanged, this, &Shell::CBF_TabMain1);
    connect(main.go, &QPushButton::clicked, this, &Shell::CBF_ButtonGo);
    connect(main.send, &QPushButton::clicked, this, &Shell::CBF_ButtonSend);
    connect(main.get, &QPushButton::clicked, this, &Shell::CBF_ButtonGet);
    connect(main.stop, &QPushButton::clicked, this, &Shell::CBF_ButtonStop);
    connect(main.memoryGroup, &QButtonGroup::idClicked, this, &Shell::CBF_SelectMem);
    connect(main.setGroup, &QButtonGroup::idClicked, this, [this](int set) { ParameterSet = set; });
    BindConfiguration();
    BindLiveGraphs();
    connect(closeOffset_, &QPushButton::clicked, this, &Shell::CBF_ButtonCloseOffsetCompensation);
    passwordPanel_->onEnter = [this](const QByteArray& entered) { CBF_StringEnterPW(entered); };

    connect(comPage_, &CommunicationPage::connectRequested, this, &Shell::CBF_ButtonTryToConnect);
    connect(comPage_, &CommunicationPage::acceptRequested, this, &Shell::CBF_ButtonAccept);
    connect(comPage_, &CommunicationPage::changeBaudRequested, this,
            &Shell::CBF_ButtonChangeBaudrate);
    connect(comPage_, &CommunicationPage::panelIdEdited, this, &Shell::CBF_EditID);
    dataPanel_->onStatusRightDoubleClick = [this] { comPage_->ResetStatusBox(); };

    // After the firmware handshake the sensor's parameters fill the controls.
    link.afterConnect = [this] { Get(); };
    connect(&link, &com232::Com232::linkErrorReported, this, &Shell::ShowLinkReport);
    connect(&link, &com232::Com232::statusFieldChanged, dataPanel_->statusField, &QLineEdit::setText);
    connect(&link, &com232::Com232::statusBoxAppended, comPage_, &CommunicationPage::AppendStatus);
    connect(&link, &com232::Com232::linkButtonsEnabled, comPage_,
            &CommunicationPage::SetLinkButtonsEnabled);
    connect(&link, &com232::Com232::connectionTargetShown, this,
            [this](const com232::ComSettings& s) {
                dataPanel_->ShowComPort(s.comPort, s.serialDevice);
                dataPanel_->ShowServer(s.server);
                dataPanel_->SetTargetVisible(s.protocol != com232::TcpIp);
            });
    connect(&link, &com232::Com232::waitCursor, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void Shell::RegisterDimmedWithGo(QWidget* control) { dimmedWithGo_.emplace_back(control); }

void Shell::InitProgram() {
    flags = com232::SharedFlags{};
    MemoryTarget = config::Memory::Ram;
    ParameterSet = 0;
    TeachToleranceOff = false;

    const QString settingsDir = PanelSettingsDirectory(options_.programDir, options_.settingsDir);
    panelSettingsPath_ = PanelSettingsPath(settingsDir);
    installationPath_ = InstallationSettingsPath(settingsDir);

    DrawLogo(*mainPanel_, options_.programDir);
    // The model starts with the controls' initial values.
    ControlsToModel();
    ReadPanelSettings();
    binding_->PanelStateRefresh();

    MainPanel& main = *mainPanel_;
    main.tabs->setCurrentIndex(Page::Parameters);
    dataPanel_->tabs->setCurrentIndex(3);
    main.tabs->setTabVisible(Page::Offset, false);
    ShowChildPanel(1);
    main.show();

    comPage_->SetComSettings(options_.com ? *options_.com : LoadComSettings(panelSettingsPath_));
    comPage_->ShowComControls();
    comPage_->SetLinkButtonsEnabled(false);
    if (options_.connectAtStart) {
        SetButtonsDimmed(0, 1);
        TryToConnect();
        SetButtonsDimmed(0, 0);
    }
}

void Shell::Shutdown() {
    if (!mainPanel_)
        return;
    if (flags.TcpConnected)
        link.DisconnectTcpServer();
    link.CloseComPort();
    binding_.reset();
    passwordPanel_.reset();
    if (repaintTimer_)
        repaintTimer_->stop();
    colBig_.reset();
    grpBig_.reset();
    mainPanel_.reset();
    help_.reset();
}

void Shell::SetButtonsDimmed(int goMode, int dimmed) {
    const bool enabled = dimmed == 0;
    MainPanel& main = *mainPanel_;
    if (goMode == 0) {
        for (QPushButton* b : {main.send, main.get, main.ram, main.eeprom, main.file})
            b->setEnabled(enabled);
    }
    main.go->setEnabled(enabled);
    comPage_->connectButton->setEnabled(enabled);
    comPage_->baudrate->setEnabled(enabled);
    if (dimmed == 1) {
        comPage_->changeBaudrate->setEnabled(false);
        comPage_->hwInfoFile->setEnabled(false);
    }
    for (const auto& control : dimmedWithGo_)
        if (control)
            control->setEnabled(enabled);
    busy_ = dimmed == 1;
    if (!busy_ && quitRequested_ && !quitSignalled_) {
        quitSignalled_ = true;
        Q_EMIT quitRequestedSignal();
    }
    QCoreApplication::processEvents();
}

void Shell::ShowChildPanel(int n) {
    QWidget* panels[] = {dataPanel_, graphPanel_, teachPanel1_, teachPanel2_};
    for (QWidget* panel : panels)
        panel->hide();
    if (n >= 1 && n <= 4)
        panels[n - 1]->show();
}

void Shell::CBF_MAINP_Close() {
    flags.GoRunning = false;
    if (quitRequested_)
        return; // written once; the loops are on their way out
    WritePanelSettings();
    quitRequested_ = true;
    // A running operation returns first and releases the buttons; the event
    // loop is left only then, so that no wait of that operation is cut short.
    if (!busy_) {
        quitSignalled_ = true;
        Q_EMIT quitRequestedSignal();
    }
}

void Shell::CBF_TabMain1(int page) {
    if (page == Page::Communication) {
        flags.GoRunning = false;
        comPage_->SetLinkButtonsEnabled(false);
    }
}

void Shell::CBF_ButtonStop() { flags.GoRunning = false; }

void Shell::CBF_SelectMem(int target) {
    // The group keeps exactly one button on; clicking the one that is on leaves it on.
    MemoryTarget = target;
}

} // namespace app
