// kalvoro3-bench-scope --bench-graph-teach N: GO for a few seconds, then the graph teach panel
// records a number of points; prints the rates, the longest stall of the
// event loop and the cursor-follow time, one "name value" a line.
#pragma once

namespace app {
class Shell;
}

namespace bench {

void RunGraphTeachBench(app::Shell& shell, int points, double goSeconds);

} // namespace bench
