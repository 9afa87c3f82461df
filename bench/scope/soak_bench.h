// For ./scripts/bench --soak only: GO against a simulator that injects a
// fault every few thousand frames; after each fault the driver connects again
// and restarts GO, as an operator would, until the main panel is closed.
// Prints "soak frames F faults N reconnects R failed-connects C" once a
// second and after every fault.
#pragma once

namespace app {
class Shell;
}

namespace bench {

void RunSoakBench(app::Shell& shell);

} // namespace bench
