// The shell's part of live measurement: GO runs the GO loop with the data
// panel taking the frames and SEND and GET served between them.
#include "app/ui/shell.h"

#include "config/ui/parameter_binding.h"
#include "measure/go_loop.h"
#include "measure/ui/data_panel_controller.h"

namespace app {

void Shell::CBF_ButtonGo() {
    RunGoLoop(1, [this] { ControlsToModel(); });
}

void Shell::RunGoLoop(int goMode, const std::function<void()>& before) {
    busy_.RunExclusive(
        [this, &before] {
            if (before)
                before();
            data_->RedrawTeachFigures();
            measure::GoLoopHooks hooks;
            hooks.Send = [this] { Send(); };
            hooks.Get = [this] { Get(); };
            hooks.FrameReceived = [this] { data_->FrameReceived(); };
            measure::GoLoop(link, hooks);
        },
        goMode);
}

} // namespace app
