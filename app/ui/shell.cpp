#include "app/ui/shell.h"

#include "app/settings_location.h"
#include "app/ui/communication_controller.h"
#include "app/ui/logo.h"
#include "app/ui/state_indicator.h"
#include "config/ui/parameter_binding.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/signal_graph_controller.h"
#include "record/ui/recorder_page_controller.h"
#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"
#include "service/ui/service_page_controller.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_page_controller.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTabWidget>

namespace app {

Shell::Shell(toolkit::Dialogs& dialogs, StartOptions options)
    : session_(options.phaseLimit), dialogs_(dialogs), options_(std::move(options)),
      mainPanel_(std::make_unique<MainPanel>()) {
    passwordPanel_ = std::make_unique<PasswordPanel>(mainPanel_.get());
    BuildCommandButtons();
    BuildPages();
    BindConfiguration();
    BindPanels();
}

Shell::~Shell() {
    Shutdown();
}

template <class Controller, class... Args>
Controller& Shell::AddPart(QWidget& part, Args&&... args) {
    auto controller = std::make_unique<Controller>(context_, part, std::forward<Args>(args)...);
    Controller& added = *controller;
    Adopt(std::move(controller));
    return added;
}

template <class Controller, class... Args> Controller& Shell::AddPage(int tab, Args&&... args) {
    return AddPart<Controller>(*mainPanel_->pages[tab], std::forward<Args>(args)...);
}

template <class Controller, class... Args> Controller& Shell::AddChildPanel(Args&&... args) {
    auto* panel = new QWidget;
    mainPanel_->AddChildPanel(panel);
    childPanels_.push_back(panel);
    auto controller = std::make_unique<Controller>(context_, *panel, std::forward<Args>(args)...);
    Controller& added = *controller;
    Adopt(std::move(controller));
    return added;
}

void Shell::Adopt(std::unique_ptr<toolkit::PageController> controller) {
    connect(controller.get(), &toolkit::PageController::pageWanted, this, &Shell::BringToFront);
    connect(controller.get(), &toolkit::PageController::childPanelWanted, this,
            &Shell::ShowChildPanel);
    controllers_.push_back(std::move(controller));
}

// One line a page; the child panels are numbered in the order they are added.
void Shell::BuildPages() {
    communication_ = &AddPage<CommunicationController>(Page::Communication);
    parameters_ = &AddPage<config::ParameterPageController>(Page::Parameters);
    groups_ = &AddPage<config::GroupPageController>(Page::Groups);
    teachPage_ = &AddPage<teach::TeachPageController>(Page::Teach,
                                                      [this] { return TeachModesFromControls(); });
    offset_ = &AddPage<service::OffsetPageController>(Page::Offset);
    calibration_ = &AddPage<service::CalibrationPageController>(Page::Calibration, *offset_);
    service_ = &AddPage<service::ServicePageController>(Page::Service, *calibration_, *offset_);
    session::PanelSettings& settings = session_.settings();
    attributes_ = &AddPart<teach::TableAttributesController>(
        service_->attributesArea(),
        teach::TableAttributesAccess{settings.tableAttributesFile, settings.rows});

    data_ = &AddChildPanel<measure::DataPanelController>();
    signalGraphs_ = &AddChildPanel<measure::SignalGraphController>();
    recorder_ = &AddPage<record::RecorderPageController>(Page::Recorder);
    meanValuePanel_ = &AddChildPanel<teach::MeanValuePanelController>(*teachPage_);
    graphTeach_ = &AddChildPanel<teach::GraphTeachPanelController>(*teachPage_);
    const char* names[] = {"DATAP", "GRAPHP", "TEACHP1", "TEACHP2"};
    for (std::size_t i = 0; i < childPanels_.size(); ++i)
        childPanels_[i]->setObjectName(QString::fromLatin1(names[i]));
}

void Shell::BuildCommandButtons() {
    MainPanel& main = *mainPanel_;
    using Rule = toolkit::BusyState::DimRule;
    busy_.Register(main.go, Rule::Always);
    for (QPushButton* b : {main.send, main.get, main.ram, main.eeprom, main.file})
        busy_.Register(b, Rule::NotDuringGo);

    help_.Attach(main.tabs->tabBar(), QStringLiteral("Select TAB-window."));
    help_.Attach(main.send,
                 QStringLiteral("All the parameters of the PC-User-Interface are transferred to "
                                "the sensor or to a selectable file. \nThe target of the "
                                "parameter transfer is determined by the select button (RAM, "
                                "EEPROM, FILE). \n\nShortcut Key: F9. "));
    help_.Attach(main.get,
                 QStringLiteral("Sensor or file parameters are transferred to the "
                                "PC-User-Interface. \nThe source of the parameter transfer is "
                                "determined by the select button (RAM, EEPROM, FILE). "
                                "\n\nShortcut Key: F10. "));
    help_.Attach(main.go, QStringLiteral("Starts data transfer from sensor to PC. \n\nShortcut "
                                         "Key: F11. "));
    help_.Attach(main.stop, QStringLiteral("Stops data transfer from sensor to PC. \n\nShortcut "
                                           "Key: F12. "));
    for (QPushButton* b : {main.ram, main.eeprom, main.file})
        help_.Attach(b, QStringLiteral("Select source respectively the target for the "
                                       "parameter transfer."));
    for (QPushButton* b : {main.set0, main.set1})
        help_.Attach(b, QStringLiteral("Select parameter set which should be transfered."));

    connect(main.tabs, &QTabWidget::currentChanged, this, &Shell::CBF_TabMain1);
    connect(main.go, &QPushButton::clicked, this, &Shell::CBF_ButtonGo);
    connect(main.send, &QPushButton::clicked, this, &Shell::CBF_ButtonSend);
    connect(main.get, &QPushButton::clicked, this, &Shell::CBF_ButtonGet);
    connect(main.stop, &QPushButton::clicked, this, &Shell::CBF_ButtonStop);
    connect(main.memoryGroup, &QButtonGroup::idClicked, this, &Shell::CBF_SelectMem);
    connect(main.setGroup, &QButtonGroup::idClicked, &session_, &session::Session::SetParameterSet);
    main.installEventFilter(this); // the close box
    main.SetStateLine(new StateIndicator(session_.link(), busy_));
    // A close put off by a running operation is carried out once it returned.
    connect(&busy_, &toolkit::BusyState::released, this, [this] {
        if (quitRequested_)
            mainPanel_->close();
    });
}

// The panels' requests that cross from one controller to another.
void Shell::BindPanels() {
    CommunicationController& com = *communication_;
    connect(&com, &CommunicationController::acceptRequested, this, [this] {
        WritePanelSettings(); // CBF_ButtonAccept
        mainPanel_->tabs->setCurrentIndex(Page::Parameters);
    });
    connect(&com, &CommunicationController::panelIdEdited, this, &Shell::CBF_EditID);
    connect(data_, &measure::DataPanelController::statusResetRequested, &com.view(),
            &CommunicationPage::ResetStatusBox);
    connect(mainPanel_.get(), &MainPanel::sizeChanged, data_,
            &measure::DataPanelController::ResetTraces);
    connect(calibration_, &service::CalibrationPageController::serviceAccessRequested, this,
            &Shell::CBF_DecoCalibrate1);
    connect(offset_, &service::OffsetPageController::closeRequested, this,
            &Shell::CBF_ButtonCloseOffsetCompensation);
    connect(calibration_, &service::CalibrationPageController::goWanted, this, &Shell::CBF_ButtonGo,
            Qt::QueuedConnection);
    connect(&com.view(), &CommunicationPage::hwInfoFileRequested, service_,
            &service::ServicePageController::CBF_ButtonGenHwInfoFile);
    connect(service_, &service::ServicePageController::statusAppended, &com.view(),
            &CommunicationPage::AppendStatus);
    connect(passwordPanel_.get(), &PasswordPanel::entered, this, &Shell::CBF_StringEnterPW);
    connect(recorder_, &record::RecorderPageController::recordFileChanged, this,
            [this](const QString& path) { session_.settings().recordFile = path; });
    BindTeach();
    BindMeanValuePanel();
    BindTableAttributes();
    BindGraphTeachPanel();
    // After the firmware handshake the sensor's parameters fill the controls.
    session_.link().afterConnect = [this] { Get(); };
}

void Shell::BringToFront(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const int index = mainPanel_->tabs->indexOf(w);
        if (index >= 0) {
            mainPanel_->tabs->setCurrentIndex(index);
            return;
        }
    }
}

CommunicationPage& Shell::comPage() {
    return communication_->view();
}

void Shell::InitProgram() {
    session_.Reset();
    teachPage_->SetTeachToleranceOff(false);

    const QString settingsDir = PanelSettingsDirectory(options_.programDir, options_.settingsDir);
    panelSettingsPath_ = PanelSettingsPath(settingsDir);
    session_.SetInstallationPath(InstallationSettingsPath(settingsDir));

    DrawLogo(*mainPanel_, options_.programDir);
    // The model starts with the controls' initial values.
    ControlsToModel();
    ReadPanelSettings();
    binding_->PanelStateRefresh();

    MainPanel& main = *mainPanel_;
    main.tabs->setCurrentIndex(Page::Parameters);
    data_->ShowColourViewPage();
    main.tabs->setTabVisible(Page::Offset, false);
    ShowChildPanel(1);
    main.show();

    CommunicationPage& com = comPage();
    com.SetComSettings(options_.com ? *options_.com : session::LoadComSettings(panelSettingsPath_));
    com.ShowComControls();
    com.SetLinkButtonsEnabled(false);
    if (options_.connectAtStart)
        busy_.RunExclusive([this] { communication_->TryToConnect(); });
}

void Shell::Shutdown() {
    if (!mainPanel_)
        return;
    session_.link().Close();
    binding_.reset();
    passwordPanel_.reset();
    controllers_.clear();
    mainPanel_.reset();
}

void Shell::SetButtonsDimmed(int goMode, int dimmed) {
    busy_.SetButtonsDimmed(goMode, dimmed);
}

void Shell::ShowChildPanel(int n) {
    for (QWidget* panel : childPanels_)
        panel->hide();
    if (n >= 1 && n <= static_cast<int>(childPanels_.size()))
        childPanels_[static_cast<std::size_t>(n - 1)]->show();
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainPanel_.get() && event->type() == QEvent::Close) {
        CBF_MAINP_Close();
        if (busy_.busy()) {
            // The running operation returns first and releases the buttons;
            // then the window closes, so that none of its waits is cut short.
            event->ignore();
            return true;
        }
        QuitWhenIdle();
    }
    return QObject::eventFilter(watched, event);
}

void Shell::CBF_MAINP_Close() {
    session_.Stop();
    if (quitRequested_)
        return; // written once; the loops are on their way out
    WritePanelSettings();
    quitRequested_ = true;
}

// Leaves the event loop once the close event has been handled.
void Shell::QuitWhenIdle() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void Shell::CBF_TabMain1(int page) {
    if (page == Page::Communication) {
        session_.Stop();
        comPage().SetLinkButtonsEnabled(false);
    }
}

void Shell::CBF_ButtonStop() {
    session_.Stop();
}

void Shell::CBF_SelectMem(int target) {
    // The group keeps exactly one button on; clicking the one that is on leaves it on.
    session_.SetMemoryTarget(target);
}

} // namespace app

#include "moc_shell.cpp"
