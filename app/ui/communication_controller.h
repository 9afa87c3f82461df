// The controller of main tab page 0: the communication settings, connect,
// accept, change of baud rate, the status box and the sensor identification.
#pragma once

#include "app/ui/communication_page.h"
#include "pages/page_controller.h"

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
};

} // namespace app
