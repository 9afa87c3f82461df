// The shell's part of the link: the screen effects of a fault report and the
// communication page's buttons.
#include "app/ui/shell.h"
#include "link/link_messages.h"

#include <QLineEdit>
#include <QTabWidget>

namespace app {

// The trailing blank line keeps successive reports apart on the communication page. That page
// comes to the front last, when it already shows the message and its dimmed buttons.
void Shell::ShowLinkReport(const QString& message) {
    dataPanel_->statusField->setText(QString::fromLatin1(com232::Text::StatusTimeout));
    comPage_->AppendStatus(message + QStringLiteral("\n\n"));
    comPage_->SetLinkButtonsEnabled(false);
    mainPanel_->tabs->setCurrentIndex(Page::Communication);
}

void Shell::TryToConnect() { link.TryToConnect(comPage_->ComSettingsFromControls()); }

void Shell::CBF_ButtonTryToConnect() {
    // The dimming covers the whole attempt and ends when it returns, whatever its outcome: the
    // result is not looked at here.
    SetButtonsDimmed(0, 1);
    TryToConnect();
    SetButtonsDimmed(0, 0);
}

void Shell::CBF_ButtonAccept() {
    WritePanelSettings();
    mainPanel_->tabs->setCurrentIndex(Page::Parameters);
}

void Shell::CBF_ButtonChangeBaudrate() {
    SetButtonsDimmed(0, 1);
    comPage_->SetLinkButtonsEnabled(false);
    // The controls are read once, so the new rate's index and the settings passed with it belong
    // together.
    const com232::ComSettings settings = comPage_->ComSettingsFromControls();
    link.ChangeBaudrate(settings, settings.baudIndex);
    SetButtonsDimmed(0, 0);
}

void Shell::CBF_EditID(const QString& id) {
    // The id is cut before it is stored, so the settings and both big displays hold the same text.
    settings.PanelId = id.left(kMaxPanelIdLength);
    colBig_->SetPanelId(settings.PanelId);
    grpBig_->SetPanelId(settings.PanelId);
}

} // namespace app
