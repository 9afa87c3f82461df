// The shell's part of the panel settings file and of the service access.
#include "app/service_password.h"
#include "app/settings_location.h"
#include "app/ui/shell.h"
#include "config/ui/page_controllers.h"
#include "service/ui/offset_page_controller.h"

#include <QTabWidget>

#include <cstdio>

namespace app {

void Shell::LoadPanelSettings() {
    const session::PanelSettingsRead read =
        session::ReadPanelSettings(panelSettingsPath_, DefaultFilesDirectory(options_.programDir));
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
    pages_->LoadSettings(settings);
    session_.SetPanelId(settings.PanelId);
    // The rows' colours: teach grid, group and hold tables, and the figures.
    session_.panels().SetRowColours(settings.rows.RowColours);
}

void Shell::SavePanelSettings() {
    MainPanel& main = *mainPanel_;
    session::PanelSettings& settings = session_.settings();
    session::PanelPlacement& p = settings.placement;
    p.windowState = main.isMaximized()   ? session::kWindowMaximised
                    : main.isMinimized() ? session::kWindowMinimised
                                         : session::kWindowNormal;
    p.left = main.x();
    p.top = main.y();
    p.width = main.width();
    p.height = main.height();
    pages_->SaveSettings(settings);
    // A settings file that could not be written is told in the status box and
    // on stderr, as the program may be on its way out.
    QString reason;
    if (!session::WritePanelSettings(panelSettingsPath_, settings, &reason)) {
        const QString text = session::PanelSettingsNotWrittenText(panelSettingsPath_, reason);
        session_.statusLog().Append(text);
        std::fputs(text.toLocal8Bit().constData(), stderr);
    }
}

void Shell::CBF_DecoCalibrate1() {
    // The field is emptied before the panel opens, so an earlier entry does not show again.
    passwordPanel_->ClearField();
    passwordPanel_->open(); // modal for the operator, without blocking the caller
}

void Shell::CBF_StringEnterPW(const QByteArray& entered) {
    // The hash is read again at each attempt, so a changed installation file counts without a
    // restart.
    if (VerifyServicePassword(entered, ReadServicePasswordHash(session_.installationPath()))) {
        const int offset = TabOf<service::OffsetPageController>();
        mainPanel_->tabs->setTabVisible(offset, true);
        mainPanel_->tabs->setCurrentIndex(offset);
        passwordPanel_->hide();
        return;
    }
    // After a wrong entry the panel is not hidden; only its field is emptied, ready for another
    // try.
    dialogs_.Message(QStringLiteral("ATTENTION!"),
                     QStringLiteral("Wrong password. \nPlease try again."));
    passwordPanel_->ClearField();
}

// Undoes what the accepted password did: the tab is hidden again, and the next access goes through
// the password panel.
void Shell::CBF_ButtonCloseOffsetCompensation() {
    mainPanel_->tabs->setTabVisible(TabOf<service::OffsetPageController>(), false);
    mainPanel_->tabs->setCurrentIndex(TabOf<config::ParameterPageController>());
}

} // namespace app
