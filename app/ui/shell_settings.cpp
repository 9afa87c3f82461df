// The shell's part of the panel settings file and of the service access.
#include "app/service_password.h"
#include "app/ui/communication_controller.h"
#include "app/ui/shell.h"
#include "config/ui/parameter_binding.h"
#include "measure/ui/data_panel_controller.h"
#include "record/ui/recorder_page_controller.h"
#include "teach/ui/table_attributes_controller.h"

#include <QLineEdit>
#include <QTabWidget>

namespace app {

void Shell::ReadPanelSettings() {
    const session::PanelSettingsRead read =
        session::ReadPanelSettings(panelSettingsPath_, options_.programDir);
    session::PanelSettings& settings = session_.settings();
    settings = read.settings;
    MainPanel& main = *mainPanel_;
    if (read.maximise()) {
        main.setWindowState(main.windowState() | Qt::WindowMaximized);
    } else if (read.applyPosition()) {
        const session::PanelPlacement& p = settings.placement;
        main.move(p.left, p.top);
        main.resize(p.width, p.height);
    }
    comPage().SetRecentServers(settings.recentServers);
    ApplyPanelSettingsToControls();
}

void Shell::ApplyPanelSettingsToControls() {
    const session::PanelSettings& settings = session_.settings();
    comPage().panelId->setText(settings.PanelId);
    session_.SetPanelId(settings.PanelId);
    recorder_->SetRecordFile(settings.recordFile);
    // The rows' colours: teach grid, group and hold tables, and the figures.
    const auto& colours = settings.rows.RowColours;
    for (int row = 0; row < config::kTeachRows; ++row)
        binding_->PaintRowColour(row, colours[static_cast<std::size_t>(row)]);
    attributes_->ShowDescriptions();
}

void Shell::WritePanelSettings() {
    MainPanel& main = *mainPanel_;
    session::PanelSettings& settings = session_.settings();
    settings.PanelId = comPage().panelId->text().left(session::kMaxPanelIdLength);
    session::PanelPlacement& p = settings.placement;
    p.windowState = main.isMaximized()   ? session::kWindowMaximised
                    : main.isMinimized() ? session::kWindowMinimised
                                         : session::kWindowNormal;
    p.left = main.x();
    p.top = main.y();
    p.width = main.width();
    p.height = main.height();
    settings.recentServers = comPage().RecentServers();
    settings.com = comPage().ComSettingsFromControls();
    session::WritePanelSettings(panelSettingsPath_, settings); // a failed write is not reported
}

void Shell::CBF_EditID(const QString& id) {
    session_.SetPanelId(id);
}

void Shell::CBF_DecoCalibrate1() {
    passwordPanel_->ClearField();
    passwordPanel_->open(); // modal for the operator, without blocking the caller
}

void Shell::CBF_StringEnterPW(const QByteArray& entered) {
    if (VerifyServicePassword(entered, ReadServicePasswordHash(session_.installationPath()))) {
        mainPanel_->tabs->setTabVisible(Page::Offset, true);
        mainPanel_->tabs->setCurrentIndex(Page::Offset);
        passwordPanel_->hide();
        return;
    }
    dialogs_.Message(QStringLiteral("ATTENTION!"),
                     QStringLiteral("Wrong password. \nPlease try again."));
    passwordPanel_->ClearField();
}

void Shell::CBF_ButtonCloseOffsetCompensation() {
    mainPanel_->tabs->setTabVisible(Page::Offset, false);
    mainPanel_->tabs->setCurrentIndex(Page::Parameters);
}

} // namespace app
