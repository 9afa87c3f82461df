// For ./scripts/bench --review only: a record file of N lines written by the
// recorder's own writer, read into the review panel of the shown window, then
// zoom, pan and cursor steps on its traces, each painted at once. Prints
// "name value" lines: review_lines, review_file_mb, review_load_ms (reading,
// summary, index and the first paint), review_zoom_ms, review_pan_ms,
// review_cursor_ms, review_2d_ms (median and max of each, in ms),
// review_rss_before_mb and review_hwm_mb (the process's peak).
#pragma once

#include <QString>

namespace app {
class Shell;
}

namespace bench {

// Writes `lines` data lines into path with two recordings' header blocks.
bool WriteBenchRecordFile(const QString& path, long long lines);

void RunReviewBench(app::Shell& shell, const QString& path);

} // namespace bench
