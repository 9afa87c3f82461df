// One measurement: order 8 to the sensor and its reply as a frame value.
// Every loop that measures (GO, the recordings, graph teach, calibration)
// takes its frames here.
#pragma once

#include "measure/measurement_frame.h"

#include <optional>

namespace com232 {
class Com232;
struct LinkBuffers;
} // namespace com232

namespace measure {

// Order 8 and the words of its reply as a frame; nothing when the exchange
// failed (the link has reported it). The link's FrameWords keep the words a
// short reply does not carry from the frame before, so those values stay
// as they were.
std::optional<MeasurementFrame> MeasureOnce(com232::Com232& link);

// The data block just received (a frame the sensor sent by itself) into
// FrameWords and as a frame.
MeasurementFrame ReceivedFrame(com232::LinkBuffers& buffers);

} // namespace measure
