// The shell's part of live measurement: GO runs the session's GO loop with
// the command buttons dimmed; the views follow the session's frames.
#include "app/ui/shell.h"

namespace app {

void Shell::CBF_ButtonGo() {
    RunGoLoop(1, [this] { ControlsToModel(); });
}

void Shell::RunGoLoop(int goMode, const std::function<void()>& before) {
    busy_.RunExclusive(
        [this, &before] {
            if (before)
                before();
            session_.ModelChanged(); // the teach figures as the loop starts
            session_.RunGoLoop();
        },
        goMode);
}

} // namespace app
