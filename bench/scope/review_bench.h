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

// X, Y and INT about which the bench's five colours (0 to 4) scatter, by
// +-40 in X and Y and +-30 in INT.
inline constexpr int kBenchCentres[5][3] = {
    {1200, 1800, 900}, {2600, 2100, 1500}, {1900, 3000, 700}, {3300, 1200, 2200}, {800, 900, 400}};

// A resident memory figure of this process ("VmRSS:", "VmHWM:") in MB
// (Linux), 0 elsewhere.
double StatusMb(const char* field);
// One "name value" line of figures on stdout.
void Print(const char* name, double value);

// Writes `lines` data lines into path with two recordings' header blocks.
bool WriteBenchRecordFile(const QString& path, long long lines);

void RunReviewBench(app::Shell& shell, const QString& path);

} // namespace bench
