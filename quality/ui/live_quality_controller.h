// The controller of QUALITYP, the live statistics child panel (QUALITY on the
// data panel opens it, CLOSE goes back). It turns the session's live
// statistics on, shows them, keeps the panel settings' window, baseline and
// alarm run and the baselines the operator keeps, and writes each change of
// the drift alarm into the status box.
#pragma once

#include "pages/page_controller.h"

namespace quality {

class LiveQualityPanel;

class LiveQualityController : public pages::PageController {
    Q_OBJECT
public:
    LiveQualityController(pages::PageContext& context, QWidget& panel);

    LiveQualityPanel& view() { return *view_; }

    void LoadSettings(const session::PanelSettings& settings) override;

private:
    // The baseline in use: each colour's first frames, or kept for some.
    void ShowBaseline();

    LiveQualityPanel* view_; // owned by the panel
};

} // namespace quality
