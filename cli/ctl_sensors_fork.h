// kalvoro3ctl measure and record --sensors on POSIX systems: each sensor's
// command runs in a forked copy of this process instead of a new one, which
// a stop signal can ask to finish its file. Loading the program and its
// libraries again costs about 20 ms of CPU a sensor on a small machine, more
// than a short command itself.
#pragma once

#include "cli/ctl_sensors_report.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace cli {

// Runs runChild(arguments) for every list at once, each in a forked process
// with its stdout and stderr collected, stopped after options.limitMs, all
// stopped by SIGINT or SIGTERM. To be called while no QCoreApplication exists
// and no thread runs: each child makes its own application and ends with
// _exit.
std::vector<SensorRun> RunForked(const std::vector<QStringList>& argumentLists,
                                 const FanOutOptions& options,
                                 const std::function<int(const QStringList&)>& runChild);

} // namespace cli
