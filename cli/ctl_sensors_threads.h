// kalvoro3ctl COMMAND --sensors FILE: each sensor's command runs on a thread
// of this process with a context of its own (its output, its JSON mode, its
// stop), all at once. A stop reaches each sensor's command on its own thread:
// measure and record finish their line and file and end, a command waiting
// on a sensor has its link cut. Every thread is joined before the run ends.
#pragma once

#include "cli/ctl_context.h"
#include "cli/ctl_sensors_report.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace cli {

// How long the commands that finish their files get after the first stop
// signal before their links are cut.
inline constexpr int kStopGraceMs = 10000;

struct SensorThreadOptions {
    int limitMs = 0; // a sensor is stopped after this; 0: no limit
    // measure and record: a stop (signal or time limit) asks the command to
    // finish its file; its link is cut kStopGraceMs later or at a second
    // signal. Otherwise a stop cuts the link at once.
    bool finishOnStop = false;
    // The channels of sensor N's output and messages; nullptr: none kept.
    std::function<std::unique_ptr<OutputChannel>(std::size_t sensor, bool errors)> channel;
};

// The contexts of a run, for what must reach all of them (a reader of the
// output that went away stops every sensor).
class SensorContexts {
public:
    void RequestStop();
    std::vector<CommandContext*> contexts;
};

// Runs runCommand(context, arguments) for every list at once, each on a
// thread of its own (named "sensor N", N counted from 0 in the file's order),
// and waits until each has ended; the limit and SIGINT/SIGTERM stop them as
// the options say. The application object exists; this is its main thread.
std::vector<SensorRun>
RunOnThreads(const std::vector<QStringList>& argumentLists, const SensorThreadOptions& options,
             SensorContexts& contexts,
             const std::function<int(CommandContext&, const QStringList&)>& runCommand);

} // namespace cli
