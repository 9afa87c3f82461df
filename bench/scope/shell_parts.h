// The parts of the shell the bench's scenarios drive, named here once so that
// a change of the shell's accessors is made in this one file.
#pragma once

#include "app/ui/communication_controller.h"
#include "app/ui/shell.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/graph_teach_panel_controller.h"

namespace bench {

inline measure::DataPanelController& DataPanel(app::Shell& shell) {
    return shell.data();
}
inline teach::GraphTeachPanelController& GraphTeachPanel(app::Shell& shell) {
    return shell.graphTeachPanel();
}
inline app::CommunicationController& Communication(app::Shell& shell) {
    return shell.communication();
}

} // namespace bench
