#include "teach/graph_teach_loop.h"

#include "link/com232.h"
#include "measure/measure_once.h"
#include "teach/recorded_points.h"

namespace teach {

void GraphTeachLoop(com232::Com232& link, RecordedPoints& points, const GraphTeachHooks& hooks) {
    auto& flags = link.flags();
    flags.GoRunning = !points.full();
    while (flags.GoRunning) {
        const auto taken = measure::MeasureOnce(link);
        if (!taken)
            continue; // the fault is reported and GoRunning cleared
        const measure::MeasurementFrame& frame = *taken;
        const int entry = points.Add(frame.x, frame.y, frame.intensity);
        if (points.full())
            flags.GoRunning = false; // recording ends after the 60000th point
        if (hooks.PointAdded)
            hooks.PointAdded(frame, entry);
    }
}

} // namespace teach
