// The parts of the shell the bench's scenarios drive, named here once so that
// a change of the shell's accessors is made in this one file.
#pragma once

#include "app/ui/command_bar.h"
#include "app/ui/communication_controller.h"
#include "app/ui/shell.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/graph_teach_panel_controller.h"

namespace bench {

inline measure::DataPanelController& DataPanel(app::Shell& shell) {
    return shell.page<measure::DataPanelController>();
}
inline teach::GraphTeachPanelController& GraphTeachPanel(app::Shell& shell) {
    return shell.page<teach::GraphTeachPanelController>();
}
inline app::CommunicationController& Communication(app::Shell& shell) {
    return shell.page<app::CommunicationController>();
}

} // namespace bench
