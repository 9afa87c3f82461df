// The controller of GRAPHP, the signal graph panel: one graph per signal,
// shown in place of the data panel.
#pragma once

#include "toolkit/page_controller.h"

namespace measure {

class RepaintThrottle;
class SignalGraphPanel;

class SignalGraphController : public toolkit::PageController {
    Q_OBJECT
public:
    SignalGraphController(toolkit::PageContext& context, QWidget& panel, RepaintThrottle& throttle);

    SignalGraphPanel& view() { return *view_; }

private:
    SignalGraphPanel* view_; // owned by the panel
};

} // namespace measure
