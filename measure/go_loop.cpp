/*
 * Runs measurements back to back on the calling thread, offering pending requests to the hooks
 * before each one.
 */
#include "measure/go_loop.h"

#include "link/com232.h"
#include "measure/measure_once.h"

namespace measure {

void GoLoop(com232::Com232& link, const GoLoopHooks& hooks) {
    auto& flags = link.flags();
    flags.GoRunning = true;
    for (;;) {
        if (flags.SendRequested && hooks.Send) {
            hooks.Send();
            // The hook may have cleared GoRunning; returning here sends no further measurement.
            if (!flags.GoRunning)
                return;
        }
        if (flags.GetRequested && hooks.Get) {
            hooks.Get();
            if (!flags.GoRunning)
                return;
        }
        if (const auto frame = MeasureOnce(link); frame && hooks.FrameReceived)
            hooks.FrameReceived(*frame);
        if (!flags.GoRunning)
            return;
    }
}

} // namespace measure
