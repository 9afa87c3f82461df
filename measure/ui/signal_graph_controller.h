// The controller of GRAPHP, the signal graph panel: one graph per signal,
// shown in place of the data panel. It follows the session's recordings.
#pragma once

#include "pages/page_controller.h"

namespace measure {

class SignalGraphPanel;

class SignalGraphController : public pages::PageController {
    Q_OBJECT
public:
    SignalGraphController(pages::PageContext& context, QWidget& panel);

    SignalGraphPanel& view() { return *view_; }

private:
    SignalGraphPanel* view_; // owned by the panel
};

} // namespace measure
