/*
 * Repeats measurement exchanges until GoRunning is cleared, running pending SEND and GET hooks
 * between them on the same link.
 */
#include "measure/go_loop.h"

#include "link/com232.h"

namespace measure {

void GoLoop(com232::Com232& link, const GoLoopHooks& hooks) {
    auto& flags = link.flags();
    flags.GoRunning = true;
    for (;;) {
        if (flags.SendRequested && hooks.Send) {
            hooks.Send();
            // The hook may have cleared GoRunning; without this check another request would still
            // go out.
            if (!flags.GoRunning)
                return;
        }
        if (flags.GetRequested && hooks.Get) {
            hooks.Get();
            if (!flags.GoRunning)
                return;
        }
        if (link.Exchange(link.BuildRequest(com232::Order::Measure, 0, 0)) == 1) {
            com232::CopyToFrameWords(link.buffers);
            if (hooks.FrameReceived)
                hooks.FrameReceived();
        }
        if (!flags.GoRunning)
            return;
    }
}

} // namespace measure
