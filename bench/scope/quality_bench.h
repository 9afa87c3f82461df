// For ./scripts/bench --quality only: the teach table of the bench's record
// file (its five colours taught at their centres, CTO 60, ITO 50) as a
// parameter file, and the review panel's QUALITY tab on a record file: the
// file read into the review panel with that teach table in the grid, then
// the QUALITY tab shown. Prints "name value" lines: quality_lines,
// quality_load_ms (reading, summary, index and the first paint of the
// traces), quality_tab_ms (from the tab chosen to its statistics worked out
// and its table and charts painted) and quality_hwm_mb (the process's peak).
#pragma once

#include <QString>

namespace app {
class Shell;
}

namespace bench {

bool WriteBenchTeachFile(const QString& path);

void RunQualityBench(app::Shell& shell, const QString& path, const QString& teachPath);

} // namespace bench
