#include "app/ui/communication_controller.h"

#include "config/ui/storable_text.h"
#include "link/com232.h"
#include "service/ui/hardware_file.h"
#include "session/frame_publishing.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/unsent_question.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

CommunicationController::CommunicationController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), view_(new CommunicationPage(context.help, &page)) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(view_);

    using Rule = toolkit::BusyState::DimRule;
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

    connect(view_, &CommunicationPage::connectRequested, this,
            &CommunicationController::CBF_ButtonTryToConnect);
    connect(view_, &CommunicationPage::acceptRequested, this,
            &CommunicationController::acceptRequested);
    connect(view_, &CommunicationPage::changeBaudRequested, this,
            &CommunicationController::CBF_ButtonChangeBaudrate);
    session::Session& session = context.session;
    connect(view_, &CommunicationPage::panelIdEdited, &session, &session::Session::SetPanelId);
    connect(view_, &CommunicationPage::publishChoiceEdited, &session, [this, &session] {
        session.publishing().SetChoice(view_->PublishChoiceFromControls());
    });
    connect(view_, &CommunicationPage::hwInfoFileRequested, this,
            &CommunicationController::CBF_ButtonGenHwInfoFile);
    connect(&session, &session::Session::statusAppended, view_, &CommunicationPage::AppendStatus);
    connect(&session, &session::Session::statusReset, view_, &CommunicationPage::ResetStatusBox);

    com232::Com232& link = context.link;
    connect(&link, &com232::Com232::linkErrorReported, this,
            &CommunicationController::ShowLinkReport);
    connect(&link, &com232::Com232::statusBoxAppended, view_, &CommunicationPage::AppendStatus);
    // Below the code of a failed connect, the target and why, in plain words.
    connect(&link, &com232::Com232::connectFailed, view_, [this](const QString& explanation) {
        view_->AppendStatus(explanation + QStringLiteral("\n\n"));
    });
    connect(&link, &com232::Com232::linkButtonsEnabled, view_,
            &CommunicationPage::SetLinkButtonsEnabled);
    connect(&link, &com232::Com232::waitCursor, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

// The page's share of a fault report: the message in the status box, the
// link buttons dimmed, the page in front.
void CommunicationController::ShowLinkReport(const QString& message) {
    view_->AppendStatus(message + QStringLiteral("\n\n"));
    view_->SetLinkButtonsEnabled(false);
    Q_EMIT pageWanted(&page_);
}

void CommunicationController::TryToConnect() {
    context_.link.TryToConnect(view_->ComSettingsFromControls());
}

// A connection reads the sensor's parameters into the panels.
bool CommunicationController::MayReadSensor() {
    return !context_.session.unsentChanges() ||
           toolkit::ConfirmDiscardUnsentChanges(context_.dialogs, toolkit::Discarding::Connect);
}

void CommunicationController::CBF_ButtonTryToConnect() {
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
        const com232::ComSettings settings = view_->ComSettingsFromControls();
        context_.link.ChangeBaudrate(settings, settings.baudIndex);
    });
}

void CommunicationController::LoadSettings(const session::PanelSettings& settings) {
    view_->SetRecentServers(settings.recentServers);
    view_->panelId->setText(settings.PanelId);
    view_->SetPublishChoice(settings.mqtt);
    context_.session.publishing().RestoreChoice(settings.mqtt);
}

void CommunicationController::SaveSettings(session::PanelSettings& settings) const {
    settings.PanelId = view_->panelId->text().left(session::kMaxPanelIdLength);
    settings.recentServers = view_->RecentServers();
    settings.com = view_->ComSettingsFromControls();
    settings.mqtt = view_->PublishChoiceFromControls();
}

} // namespace app

#include "moc_communication_controller.cpp"
