// The GO loop: one measurement after the other (order 8) as fast as the
// sensor answers, serving a pending SEND before a pending GET between frames.
#pragma once

#include "measure/measurement_frame.h"

#include <functional>

namespace com232 {
class Com232;
}

namespace measure {

struct GoLoopHooks {
    std::function<void()> Send; // the SEND routine; it clears SendRequested first
    std::function<void()> Get;  // the GET routine; it clears GetRequested first
    std::function<void(const MeasurementFrame&)> FrameReceived; // each frame taken
};

// Runs until GoRunning is 0: STOP, a link fault, a plausibility notice, the
// communication page, closing the main panel all clear it.
void GoLoop(com232::Com232& link, const GoLoopHooks& hooks);

} // namespace measure
