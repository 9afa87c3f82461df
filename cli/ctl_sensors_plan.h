// What kalvoro3ctl COMMAND --sensors FILE runs: the fan-out's own options
// taken out of the command's arguments, and each sensor's command line.
#pragma once

#include "cli/ctl_sensors_file.h"

#include <QString>
#include <QStringList>

namespace cli {

// The commands that run on many sensors at once.
const QStringList& ManySensorCommands();
bool RunsOnManySensors(const QString& command);
// measure, record and guard: they run until their count or a stop signal, their
// output is passed on as it comes, one line a frame with the sensor's name,
// and a sensor's process has no time limit unless one is given.
bool StreamsFrames(const QString& command);

inline constexpr int kDefaultSensorLimitSeconds = 30;

struct FanOutPlan {
    QString command;
    QString sensorsFile;
    bool json = false; // one JSON document instead of the table
    bool help = false; // --help: print the fan-out's help
    // A sensor is stopped after this; 0: no limit.
    int limitMs = kDefaultSensorLimitSeconds * 1000;
    QStringList arguments; // the command's other arguments, for every sensor
    QStringList tail;      // "--" and the positional arguments after it
    // --out: a folder that gets NAME + outSuffix for each sensor, or a path
    // with {name} in it; empty without --out.
    QString out;
    QString outSuffix;
    QString error; // usage error; empty when good
};

// Takes --sensors FILE, --sensor-timeout SECONDS and --json out of the
// arguments that follow the command, checks what cannot go to many sensors
// (--tcp, --serial, --baud, a command that does not run on many) and keeps
// the rest for every sensor.
FanOutPlan PlanFanOut(const QString& command, const QStringList& arguments);

// The folder --out names, where each sensor's file goes as NAME.ini; empty
// without --out or when --out is a path with {name}.
QString OutFolder(const FanOutPlan& plan);

// The --out path of one sensor: FOLDER/NAME.ini, or the path with {name}
// replaced. Empty when the plan has no --out.
QString SensorOutPath(const FanOutPlan& plan, const QString& name);

// One sensor's command line (without the program): the command, the
// arguments with {name} replaced by the sensor's name, its --out path, its
// connection options, --json when childJson, and with --mqtt, send and guard
// the sensor's name as --sensor-name (its topics, its history folder), unless
// the arguments name it.
QStringList SensorArguments(const FanOutPlan& plan, const SensorEntry& sensor, bool childJson);

} // namespace cli
