// kalvoro3ctl COMMAND --sensors FILE for the commands that talk to the sensor
// once and end (info, get, send, verify, hwinfo): each sensor's command runs
// on a thread of this process with its output kept apart (cli/ctl_output.h).
// A thread costs a small part of what a forked process costs to start and
// end (copied pages, flushed tables), which on a small machine decided how
// long sixteen sensors took. measure and record keep a process a sensor: they
// run until stopped, and each must finish its own file on SIGTERM.
#pragma once

#include "cli/ctl_sensors_report.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace cli {

// Runs runCommand(arguments) for every list at once, each on a thread of its
// own (named "sensor N", N counted from 0 in the file's order), and waits
// until each has ended, passed limitMs (0: no limit) or a stop
// signal came. To be called while no QCoreApplication exists: it makes the
// one the threads share.
FanOutRuns RunOnThreads(const std::vector<QStringList>& argumentLists, int limitMs,
                        const std::function<int(const QStringList&)>& runCommand);

} // namespace cli
