// The application shell: owns the measurement session, the main panel, the
// pages (added with one line each in Shell::BuildPages) and the command
// buttons; runs start-up, shutdown, closing and page switching, supplies the
// controls' side of a transfer and opens the teach panels, and reads and
// writes the panel settings file.
#pragma once

#include "app/ui/main_panel.h"
#include "app/ui/page_registry.h"
#include "app/ui/password_panel.h"
#include "measure/ui/repaint_throttle.h"
#include "pages/page_context.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QObject>
#include <memory>
#include <optional>

namespace app {

class CommandBar;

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

    session::Session& session() { return session_; }
    MainPanel& mainPanel() { return *mainPanel_; }
    PasswordPanel& passwordPanel() { return *passwordPanel_; }
    toolkit::BusyState& busy() { return busy_; }
    CommandBar& commands() { return *commands_; }
    // The page or child panel of the given controller type.
    template <class Controller> Controller& page() const { return pages_->Find<Controller>(); }
    template <class Controller> int TabOf() const { return pages_->TabOf<Controller>(); }
    PageRegistry& pages() { return *pages_; }
    pages::PageContext& context() { return context_; }
    const QString& panelSettingsPath() const { return panelSettingsPath_; }
    // The settings file with the window's placement and every page's share.
    void SavePanelSettings();

    // SIGTERM or SIGINT: the program ends whatever is open. The popups close
    // as if cancelled and later ones answer at once, a running operation
    // ends as STOP ends it, and the main panel closes as its close box closes
    // it. Another signal, also during shutdown, adds nothing.
    void EndOnStopSignal();

    // Set by the close box; the program ends once no operation runs.
    bool quitRequested() const { return quitRequested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    void BindShell();
    // Controls to model and model to controls for SEND and GET, and the
    // parameter file for the FILE target.
    void SetUpTransfers();
    // The teach page opens the two teach panels.
    void BindTeachPanels();
    void LoadPanelSettings();
    // Close box of the main panel: GoRunning 0, the settings written once, no
    // new operation, and the program ends as soon as none runs.
    void CBF_MAINP_Close();
    // No unsent changes, or the operator lets the close discard them.
    bool MayCloseWithUnsentChanges();
    void CBF_TabMain1(int page);
    void CBF_DecoCalibrate1();
    void CBF_StringEnterPW(const QByteArray& entered);
    void CBF_ButtonCloseOffsetCompensation();
    void QuitWhenIdle();

    session::Session session_;
    toolkit::Dialogs& dialogs_;
    StartOptions options_;
    QString panelSettingsPath_;
    bool quitRequested_ = false;
    bool endingOnStopSignal_ = false;

    toolkit::Help help_{dialogs_};
    toolkit::BusyState busy_;
    measure::RepaintThrottle throttle_;
    pages::PageContext context_{session_, dialogs_, help_, busy_, throttle_};
    std::unique_ptr<MainPanel> mainPanel_;
    std::unique_ptr<PasswordPanel> passwordPanel_;
    std::unique_ptr<PageRegistry> pages_;
    CommandBar* commands_ = nullptr; // owned by the main panel
    bool meanValueLoop_ = false;     // the mean-value panel's GO runs
};

} // namespace app
