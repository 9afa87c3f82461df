/*
 * Each pass exchanges one measurement, decodes it, adds it to the store and reports it to the
 * hook, with GoRunning as the only loop condition.
 */
#include "teach/graph_teach_loop.h"

#include "link/com232.h"
#include "teach/recorded_points.h"

namespace teach {

void GraphTeachLoop(com232::Com232& link, RecordedPoints& points, const GraphTeachHooks& hooks) {
    auto& flags = link.flags();
    flags.GoRunning = !points.full();
    measure::MeasurementFrame own;
    while (flags.GoRunning) {
        if (link.Exchange(link.BuildRequest(com232::Order::Measure, 0, 0)) != 1)
            continue; // the fault is reported and GoRunning cleared
        com232::CopyToFrameWords(link.buffers);
        if (!hooks.DecodeFrame)
            measure::TakeMeasurement(link.buffers.FrameWords.data(), own);
        // With a DecodeFrame hook, own stays unused; the hook runs after the copy because it needs
        // the new FrameWords.
        const measure::MeasurementFrame& frame = hooks.DecodeFrame ? hooks.DecodeFrame() : own;
        const int entry = points.Add(frame.x, frame.y, frame.intensity);
        // Cleared before PointAdded, so the hook for entry 59999 already finds GoRunning false.
        if (points.full())
            flags.GoRunning = false; // recording ends after the 60000th point
        if (hooks.PointAdded)
            hooks.PointAdded(frame, entry);
    }
}

} // namespace teach
