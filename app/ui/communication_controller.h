// The controller of main tab page 0: the communication settings, connect,
// accept, change of baud rate, the status box and the sensor identification.
#pragma once

#include "app/ui/communication_page.h"
#include "pages/page_controller.h"

#include <optional>

namespace app {

class CommunicationController : public pages::PageController {
    Q_OBJECT
public:
    CommunicationController(pages::PageContext& context, QWidget& page);

    CommunicationPage& view() { return *view_; }

    // Connects with the settings on the page (no dimming: the caller's).
    void TryToConnect();

    // PANEL ID and the recent servers; written back with the communication
    // settings on the page.
    void LoadSettings(const session::PanelSettings& settings) override;
    void SaveSettings(session::PanelSettings& settings) const override;

    // Settings given on the command line are for this run: until ACCEPT,
    // the settings file keeps saved as long as the page still shows them.
    void KeepForThisRunOnly(const com232::ComSettings& given, const com232::ComSettings& saved);

    void CBF_ButtonTryToConnect();
    void CBF_ButtonChangeBaudrate();
    // HARDWARE FILE.
    void CBF_ButtonGenHwInfoFile();

Q_SIGNALS:
    // CBF_ButtonAccept: the settings are to be written and the parameter page shown.
    void acceptRequested();

private:
    void ShowLinkReport();
    // No unsent changes, or the operator lets a connection discard them.
    bool MayReadSensor();

    CommunicationPage* view_; // owned by the page
    std::optional<com232::ComSettings> runOnly_;
    com232::ComSettings saved_;
};

} // namespace app
