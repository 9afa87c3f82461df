// kalvoro3ctl COMMAND --sensors FILE: the command on every sensor the file
// names at once (a thread a sensor for the commands that end by themselves, a
// process a sensor for measure and record), and one table (or one JSON
// document) of the results.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// Whether the command's arguments name a sensors file (--sensors).
bool NamesSensorsFile(const QStringList& arguments);

// How one sensor's command line (the command first) is run as the program
// would run it; each returns the exit code.
struct SensorCommandRunners {
    // In a process of its own, which has no application object yet.
    std::function<int(const QStringList&)> inProcess;
    // On a thread of this process, whose application object exists.
    std::function<int(const QStringList&)> onThread;
};

// Runs the command on the sensors; arguments follow the command's name.
// Called before a QCoreApplication exists. Returns the exit code: 0 when
// every sensor succeeded, 2 for a usage error, else the highest exit code of
// a failed sensor (3 for one stopped at its time limit). May end the process
// itself (std::_Exit, after the results are out) when a sensor's thread still
// runs at the end.
int RunForSensors(const QString& command, const QStringList& arguments,
                  const SensorCommandRunners& runners);

} // namespace cli
