#include "app/ui/shell.h"

#include <QPointer>

#include "app/settings_location.h"
#include "app/ui/command_bar.h"
#include "app/ui/logo.h"
#include "app/ui/state_indicator.h"
#include "kalvoro3/page_controllers.h" // every page controller
#include "record/ui/review_panel.h"
#include "toolkit/pending_edit.h"
#include "toolkit/unsent_question.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace app {

Shell::Shell(toolkit::Dialogs& dialogs, StartOptions options)
    : session_(options.phaseLimit), dialogs_(dialogs), options_(std::move(options)),
      mainPanel_(std::make_unique<MainPanel>()) {
    passwordPanel_ = std::make_unique<PasswordPanel>(mainPanel_.get());
    pages_ = std::make_unique<PageRegistry>(context_, *mainPanel_);
    commands_ = new CommandBar(context_, *mainPanel_);
    BuildPages();
    SetUpTransfers();
    BindTeachPanels();
    BindShell();
    // A value typed but not confirmed counts: every button of the panels
    // (SEND, GET, the teach and recorder commands, ...) commits it first.
    toolkit::CommitPendingEditsOnButtons(*mainPanel_);
}

Shell::~Shell() {
    Shutdown();
}

// One line a page: the tabs in the order of their lines, then the child
// panels. A page's controller takes the context and the widget to fill.
void Shell::BuildPages() {
    PageRegistry& p = *pages_;
    p.AddTab<CommunicationController>(QStringLiteral("COM"));
    p.AddTab<config::ParameterPageController>(QStringLiteral("PARA"));
    p.AddTab<config::GroupPageController>(QStringLiteral("GROUP"));
    p.AddTab<teach::TeachPageController>(QStringLiteral("TEACH"));
    p.AddTab<record::RecorderPageController>(QStringLiteral("REC"));
    p.AddTab<service::CalibrationPageController>(QStringLiteral("CALIB"));
    p.AddTab<service::ServicePageController>(QStringLiteral("INFO"));
    p.AddTab<service::OffsetPageController>(QStringLiteral("OFFSET"));
    p.AddTab<history::HistoryPageController>(QStringLiteral("HISTORY"));
    p.AddPart<teach::TableAttributesController>(
        p.Find<service::ServicePageController>().attributesArea());
    p.AddChildPanel<measure::DataPanelController>(pages::ChildPanel::Data, QStringLiteral("DATAP"));
    p.AddChildPanel<measure::SignalGraphController>(pages::ChildPanel::SignalGraph,
                                                    QStringLiteral("GRAPHP"));
    p.AddChildPanel<teach::MeanValuePanelController>(pages::ChildPanel::MeanValueTeach,
                                                     QStringLiteral("TEACHP1"));
    p.AddChildPanel<teach::GraphTeachPanelController>(pages::ChildPanel::GraphTeach,
                                                      QStringLiteral("TEACHP2"));
    p.AddChildPanel<record::ReviewPanelController>(pages::ChildPanel::Review,
                                                   QStringLiteral("REVIEWP"));
    p.AddPart<quality::ReviewQualityController>(
        *p.Find<record::ReviewPanelController>().view().qualityArea());
    p.AddChildPanel<quality::LiveQualityController>(pages::ChildPanel::Quality,
                                                    QStringLiteral("QUALITYP"));
}

// Closing, page switching and the service access.
void Shell::BindShell() {
    MainPanel& main = *mainPanel_;
    connect(main.tabs, &QTabWidget::currentChanged, this, &Shell::CBF_TabMain1);
    main.installEventFilter(this); // the close box and files dropped
    main.setAcceptDrops(true);
    auto* indicator = new StateIndicator(session_, busy_);
    main.SetStateLine(indicator);
    // A popup waiting for the operator halts a loop whose wait opened it:
    // the foot line says so rather than "GO RUNNING". The watcher holds only
    // a guarded pointer: the popups may outlive the window or die before it.
    dialogs_.WatchWaiting([indicator = QPointer<StateIndicator>(indicator)](bool waiting) {
        if (indicator)
            indicator->ShowWaitingForOperator(waiting);
    });
    // A STOP counts for the operation that begins now, not for a later one.
    connect(&busy_, &toolkit::BusyState::stateChanged, &session_, [this](bool busy) {
        if (busy)
            session_.ForgetStop();
    });
    // A close put off by a running operation is carried out once it returned.
    connect(&busy_, &toolkit::BusyState::released, this, [this] {
        if (quitRequested_)
            mainPanel_->close();
    });
    auto& com = page<CommunicationController>();
    connect(&com, &CommunicationController::acceptRequested, this, [this] {
        SavePanelSettings(); // CBF_ButtonAccept
        mainPanel_->tabs->setCurrentIndex(TabOf<config::ParameterPageController>());
    });
    auto& calibration = page<service::CalibrationPageController>();
    connect(&calibration, &service::CalibrationPageController::serviceAccessRequested, this,
            &Shell::CBF_DecoCalibrate1);
    connect(&page<service::OffsetPageController>(), &service::OffsetPageController::closeRequested,
            this, &Shell::CBF_ButtonCloseOffsetCompensation);
    connect(passwordPanel_.get(), &PasswordPanel::entered, this, &Shell::CBF_StringEnterPW);
    // After the firmware handshake the sensor's parameters fill the controls.
    session_.GetAfterConnect();
}

void Shell::InitProgram() {
    session_.Reset();
    page<teach::TeachPageController>().SetTeachToleranceOff(false);

    const QString settingsDir = PanelSettingsDirectory(options_.programDir, options_.settingsDir);
    panelSettingsPath_ = PanelSettingsPath(settingsDir);
    session_.SetInstallationPath(InstallationSettingsPath(settingsDir));

    DrawLogo(*mainPanel_, options_.programDir);
    // The model starts with the controls' initial values.
    session_.ControlsToModel();
    LoadPanelSettings();
    session_.panels().RefreshPanelState();
    // Until the sensor is read, changes are counted from the panels' start.
    config::ConfigurationModel start = session_.model();
    session_.panels().ToModel(start);
    session_.SetSensorConfiguration(start);

    MainPanel& main = *mainPanel_;
    main.tabs->setCurrentIndex(TabOf<config::ParameterPageController>());
    page<measure::DataPanelController>().ShowColourViewPage();
    main.tabs->setTabVisible(TabOf<service::OffsetPageController>(), false);
    pages_->ShowChildPanel(pages::ChildPanel::Data);
    main.show();

    auto& com = page<CommunicationController>();
    const com232::ComSettings saved = session::LoadComSettings(panelSettingsPath_);
    com.view().SetComSettings(options_.com ? *options_.com : saved);
    if (options_.com)
        com.KeepForThisRunOnly(com.view().ComSettingsFromControls(), saved);
    com.view().ShowComControls();
    com.view().SetLinkButtonsEnabled(false);
    if (options_.connectAtStart)
        busy_.RunExclusive([&com] { com.TryToConnect(); });
}

void Shell::Shutdown() {
    if (!mainPanel_)
        return;
    session_.CloseLink();
    passwordPanel_.reset();
    pages_->Clear();
    mainPanel_.reset(); // the command bar goes with it
    commands_ = nullptr;
}

namespace {
// The first local file of a drag, empty when it carries none.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr)
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}
} // namespace

bool Shell::eventFilter(QObject* watched, QEvent* event) {
    // A file dropped on the main window is a record file to review.
    if (watched == mainPanel_.get() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DraggedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (watched == mainPanel_.get() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drop->mimeData());
        if (!file.isEmpty()) {
            drop->acceptProposedAction();
            session_.OpenReview(file);
            return true;
        }
    }
    if (watched == mainPanel_.get() && event->type() == QEvent::Close) {
        if (!MayCloseWithUnsentChanges()) {
            event->ignore();
            return true;
        }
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

bool Shell::MayCloseWithUnsentChanges() {
    // Asked once, and never on the way out after a stop signal.
    if (quitRequested_ || endingOnStopSignal_ || !session_.unsentChanges())
        return true;
    const bool discard = toolkit::ConfirmDiscardUnsentChanges(dialogs_, toolkit::Discarding::Close);
    // A stop signal while the question was open ends the program all the same.
    return discard || quitRequested_ || endingOnStopSignal_;
}

void Shell::CBF_MAINP_Close() {
    session_.Stop();
    if (quitRequested_)
        return; // written once; the loops are on their way out
    // What an operation queued as it ended (the GO after a calibration) must
    // not start a loop nobody stops.
    busy_.RefuseNewOperations();
    SavePanelSettings();
    quitRequested_ = true;
}

void Shell::EndOnStopSignal() {
    // The popups first: the operation behind a popup returns once this
    // handler has, releases the buttons, and the deferred close follows.
    endingOnStopSignal_ = true;
    dialogs_.CloseAll();
    session_.Stop();
    if (mainPanel_ && !quitRequested_)
        mainPanel_->close();
}

// Leaves the event loop once the close event has been handled.
void Shell::QuitWhenIdle() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void Shell::CBF_TabMain1(int index) {
    if (index == TabOf<CommunicationController>()) {
        session_.Stop();
        page<CommunicationController>().view().SetLinkButtonsEnabled(false);
    }
}

} // namespace app

#include "moc_shell.cpp"
