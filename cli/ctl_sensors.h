// kalvoro3ctl COMMAND --sensors FILE: the command on every sensor the file
// names at once, one process per sensor, and one table (or
// one JSON document) of the results.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// Whether the command's arguments name a sensors file (--sensors).
bool NamesSensorsFile(const QStringList& arguments);

// Runs the command on the sensors; arguments follow the command's name.
// runChild runs one sensor's command line (the command first) as the program
// would and returns its exit code; it runs in a process of its own. Called
// before a QCoreApplication exists. Returns the exit code: 0 when every
// sensor succeeded, 2 for a usage error, else the highest exit code of a
// failed sensor (3 for one stopped at its time limit).
int RunForSensors(const QString& command, const QStringList& arguments,
                  const std::function<int(const QStringList&)>& runChild);

} // namespace cli
