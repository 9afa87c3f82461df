// The graph teach panel's recording loop: one measurement after the other
// (order 8) while GoRunning is set, each stored as a point. Unlike the GO
// loop it serves no pending SEND or GET and shows nothing itself; the hook
// plots the new point.
#pragma once

#include "measure/measurement_frame.h"

#include <functional>

namespace com232 {
class Com232;
}

namespace teach {

class RecordedPoints;

struct GraphTeachHooks {
    // The frame's X, Y and INT are stored in entry `entry`.
    std::function<void(const measure::MeasurementFrame& frame, int entry)> PointAdded;
};

// Runs until GoRunning is 0: STOP, a link fault (reported once by the link,
// which clears GoRunning) or the 60000th point. A start with a full store
// clears GoRunning and returns at once, without a request: nothing is ever
// stored beyond entry 59999.
void GraphTeachLoop(com232::Com232& link, RecordedPoints& points, const GraphTeachHooks& hooks);

} // namespace teach
