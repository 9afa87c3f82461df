/*
 * Connects the communication page with the session: the page holds the controls, the session does
 * the link, publishing and serving work, and this class passes choices one way and status, faults
 * and button states the other. Connecting and changing the baud rate first ask about unsent panel
 * changes, then run inside the busy state. Settings go in through LoadSettings and come out
 * through SaveSettings, which reads the controls afresh. The pair runOnly_ and saved_ keeps
 * settings meant for one run out of the settings file until the operator accepts or changes them.
 */
#include "app/ui/communication_controller.h"

#include "config/ui/storable_text.h"
#include "service/ui/hardware_file.h"
#include "session/frame_publishing.h"
#include "session/frame_serving.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/unsent_question.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace app {

// The view is a child of page and is deleted by it, so there is no delete here.
CommunicationController::CommunicationController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), view_(new CommunicationPage(context.help, &page)) {
    FillPage(view_);

    using Rule = toolkit::BusyState::DimRule;
    // CONNECT and the baud rate box are left alone by SetLinkButtonsEnabled, whereas the two
    // DimOnly buttons are also switched there by the state of the link.
    context.busy.Register(view_->connectButton, Rule::Always);
    context.busy.Register(view_->baudrate, Rule::Always);
    context.busy.Register(view_->changeBaudrate, Rule::DimOnly);
    context.busy.Register(view_->hwInfoFile, Rule::DimOnly);
    // The texts of the settings file are stored one byte per character.
    config::RefuseUnstorableText(*view_->panelId, context.dialogs);
    config::RefuseUnstorableText(*view_->server, context.dialogs);
    config::RefuseUnstorableText(*view_->portNumber, context.dialogs);
    config::RefuseUnstorableText(*view_->mqttHost, context.dialogs);
    config::RefuseUnstorableText(*view_->mqttTopic, context.dialogs);
    config::RefuseUnstorableText(*view_->modbus.host, context.dialogs);
    config::RefuseUnstorableText(*view_->mqttUser, context.dialogs);

    connect(view_, &CommunicationPage::connectRequested, this,
            &CommunicationController::CBF_ButtonTryToConnect);
    connect(view_, &CommunicationPage::acceptRequested, this, [this] {
        // Must come before the signal, whose receiver writes the settings: with runOnly_ still
        // set, SaveSettings would store saved_ in place of what was just accepted.
        runOnly_.reset(); // accepted: the shown settings are the operator's now
        Q_EMIT acceptRequested();
    });
    connect(view_, &CommunicationPage::changeBaudRequested, this,
            &CommunicationController::CBF_ButtonChangeBaudrate);
    session::Session& session = context.session;
    connect(view_, &CommunicationPage::panelIdEdited, &session, &session::Session::SetPanelId);
    // Each edit hands over the complete choice read from all the controls, so the session never
    // has to merge single fields.
    connect(view_, &CommunicationPage::publishChoiceEdited, &session, [this, &session] {
        session.publishing().SetChoice(view_->PublishChoiceFromControls());
    });
    view_->modbus.OnEdited(
        session, [this, &session] { session.serving().SetChoice(view_->modbus.Choice()); });
    // The status box shows the session's status log, from its first text on.
    const session::StatusLog& log = session.statusLog();
    // Replays what was logged before this page existed, since the connections below deliver only
    // later text.
    for (const QString& text : log.lines())
        view_->AppendStatus(text);
    connect(&log, &session::StatusLog::appended, view_, &CommunicationPage::AppendStatus);
    connect(&log, &session::StatusLog::cleared, view_, &CommunicationPage::ResetStatusBox);
    connect(view_, &CommunicationPage::hwInfoFileRequested, this,
            &CommunicationController::CBF_ButtonGenHwInfoFile);

    connect(&session, &session::Session::linkErrorReported, this,
            &CommunicationController::ShowLinkReport);
    connect(&session, &session::Session::linkButtonsEnabled, view_,
            &CommunicationPage::SetLinkButtonsEnabled);
    // Qt keeps override cursors on a stack, so every true has to be followed by exactly one false;
    // a missing one would leave the wait cursor on.
    connect(&session, &session::Session::waitCursor, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

// The page's share of a fault report (the status log has the message): the
// link buttons dimmed, the page in front.
void CommunicationController::ShowLinkReport() {
    view_->SetLinkButtonsEnabled(false);
    Q_EMIT pageWanted(&page_);
}

// Asks nothing and does not enter the busy state; CBF_ButtonTryToConnect adds both for the button.
void CommunicationController::TryToConnect() {
    context_.session.TryToConnect(view_->ComSettingsFromControls());
}

// A connection reads the sensor's parameters into the panels.
bool CommunicationController::MayReadSensor() {
    return !context_.session.unsentChanges() ||
           toolkit::ConfirmDiscardUnsentChanges(context_.dialogs, toolkit::Discarding::Connect);
}

// Only remembers the two sets and does not touch the controls. The comparison that uses them is
// made in SaveSettings.
void CommunicationController::KeepForThisRunOnly(const com232::ComSettings& given,
                                                 const com232::ComSettings& saved) {
    runOnly_ = given;
    saved_ = saved;
}

void CommunicationController::CBF_ButtonTryToConnect() {
    // busy is tested first, so the operator is not asked about unsent changes for a connection
    // that would not be started anyway.
    if (context_.busy.busy() || !MayReadSensor())
        return;
    context_.busy.RunExclusive([this] { TryToConnect(); });
}

void CommunicationController::CBF_ButtonGenHwInfoFile() {
    service::GenerateHardwareInfoFile(context_);
}

void CommunicationController::CBF_ButtonChangeBaudrate() {
    if (context_.busy.busy() || !MayReadSensor())
        return;
    context_.busy.RunExclusive([this] {
        view_->SetLinkButtonsEnabled(false);
        // Read once before the exchange. The box already shows the new rate, so settings carries
        // it and its index is also passed as the rate to change to.
        const com232::ComSettings settings = view_->ComSettingsFromControls();
        context_.session.ChangeBaudrate(settings, settings.baudIndex);
    });
}

// The link settings in settings.com are not shown from here, although SaveSettings writes them;
// the page takes those through SetComSettings.
void CommunicationController::LoadSettings(const session::PanelSettings& settings) {
    view_->SetRecentServers(settings.recentServers);
    view_->panelId->setText(settings.PanelId);
    view_->SetPublishChoice(settings.mqtt);
    // Filling the controls from code does not emit publishChoiceEdited, so the session has to be
    // told separately.
    context_.session.publishing().RestoreChoice(settings.mqtt);
    view_->modbus.SetChoice(settings.modbus);
    context_.session.serving().SetChoice(settings.modbus);
}

void CommunicationController::SaveSettings(session::PanelSettings& settings) const {
    // Cut to the stored length here, whatever length the input field itself lets through.
    settings.PanelId = view_->panelId->text().left(session::kMaxPanelIdLength);
    settings.recentServers = view_->RecentServers();
    const com232::ComSettings shown = view_->ComSettingsFromControls();
    // Suppose the file holds RS232 and the command line gave TCP/IP. While the page shows exactly
    // the given settings, RS232 is written back. Once a single field differs, for example the
    // port, the comparison fails and everything shown is written. saved_ means something only
    // while runOnly_ is set.
    settings.com = runOnly_ && shown == *runOnly_ ? saved_ : shown;
    settings.mqtt = view_->PublishChoiceFromControls();
    settings.modbus = view_->modbus.Choice();
}

} // namespace app

#include "moc_communication_controller.cpp"
