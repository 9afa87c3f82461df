/*
 * Sends a measurement request and turns the link's received words into a frame, which
 * ReceivedFrame also does for data that arrived unasked.
 */
#include "measure/measure_once.h"

#include "link/com232.h"

namespace measure {

std::optional<MeasurementFrame> MeasureOnce(com232::Com232& link) {
    if (link.Exchange(link.BuildRequest(com232::Order::Measure, 0, 0)) != 1)
        return std::nullopt;
    return ReceivedFrame(link.buffers);
}

MeasurementFrame ReceivedFrame(com232::LinkBuffers& buffers) {
    com232::CopyToFrameWords(buffers);
    return FrameFromWords(buffers.FrameWords.data());
}

} // namespace measure
