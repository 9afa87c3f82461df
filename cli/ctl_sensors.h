// kalvoro3ctl COMMAND --sensors FILE: the command on every sensor the file
// names at once, each sensor's command on a thread of this process with its
// own context, and one table (or one JSON document) of the results.
#pragma once

#include "cli/ctl_context.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// Whether the command's arguments name a sensors file (--sensors).
bool NamesSensorsFile(const QStringList& arguments);

// One sensor's command line (the program, the command, its options) run as
// the program runs it, with the sensor's context; returns the exit code.
using SensorCommand = std::function<int(CommandContext&, const QStringList&)>;

// Runs the command on the sensors; arguments follow the command's name.
// Called on the main thread once the application object exists; every
// sensor's thread has ended when it returns. Returns the exit code: 0 when
// every sensor succeeded, 2 for a usage error, else the highest exit code of
// a failed sensor (3 for one stopped at its time limit).
int RunForSensors(const QString& command, const QStringList& arguments,
                  const SensorCommand& runCommand);

} // namespace cli
