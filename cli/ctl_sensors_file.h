// The sensors file of kalvoro3ctl --sensors: one sensor a line, a name and
// how to reach it, for running one command on many sensors at once.
//
//   # comment, and blank lines, are ignored; so is a '#' and what follows it
//   oven-left   tcp 10.0.0.5:4001
//   oven-right  tcp sensor-2.local          (port 10001)
//   bench       serial /dev/ttyUSB0 2       (baud-rate index 2: 38400)
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace cli {

struct SensorEntry {
    // Letters, digits, '.', '_' and '-', not starting with '.': it names the
    // sensor's file in an output folder and so can never leave that folder.
    QString name;
    QString connection;            // as the file writes it: "tcp HOST:PORT", "serial DEVICE 4"
    QStringList connectionOptions; // for the command line: --tcp T, or --serial D --baud I
    int line = 0;
};

struct SensorsList {
    std::vector<SensorEntry> sensors;
    QString error; // "line N: why", or why the file cannot be used; empty when good
};

// The sensors of a file's text. A malformed line, a name used twice or a
// text without any sensor gives an error naming the line.
SensorsList ParseSensorsText(const QString& text);

// The sensors of a file; its path leads the error.
SensorsList ReadSensorsFile(const QString& path);

// Whether a text is fit as a sensor name (see SensorEntry::name).
bool IsSensorName(const QString& name);

} // namespace cli
