// The results of kalvoro3ctl --sensors: each sensor's run (a process or a
// thread) judged by its exit code and output, and all of them as one table or one JSON document.
#pragma once

#include "cli/ctl_commands.h" // kLinkFailed: also the code of a sensor stopped at its limit

#include "cli/ctl_sensors_file.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace cli {

// How one sensor's run (its process or its thread) ended.
struct SensorRun {
    enum class End {
        NotStarted, // not yet, or it could not be started
        Exited,
        Crashed,
        TimedOut, // stopped at its time limit
        Stopped,  // stopped by SIGINT or SIGTERM of the whole run
    };
    End end = End::NotStarted;
    int exitCode = -1; // when Exited
    QByteArray out;
    QByteArray err;
    QString startError; // when NotStarted: the system's reason
    qint64 elapsedMs = 0;
};

// Every sensor's run, in the order of the sensors file.
struct FanOutRuns {
    std::vector<SensorRun> runs;
    // A sensor's thread still runs (stopped at its time limit or by a stop
    // signal: a thread cannot be killed). The process must then end with
    // std::_Exit once the results are out, without tearing down what the
    // thread still uses.
    bool threadsLeftRunning = false;
};

// How the sensors' processes are run and their output taken.
struct FanOutOptions {
    int limitMs = 0; // a process is stopped after this; 0: no limit
    // When set, each process's stdout goes here as it comes (child: its index)
    // instead of into SensorRun::out; false when the output cannot be taken
    // any more (the reader went away): the processes are then asked to stop.
    std::function<bool(std::size_t child, const char* data, std::size_t size)> onOutput;
    // When set, each process's stderr also goes here as it comes (it is kept
    // in SensorRun::err all the same).
    std::function<void(std::size_t child, const char* data, std::size_t size)> onErrors;
    // A stop signal asks the processes to end (SIGTERM) and lets them finish
    // their files; they are killed only when they have not ended
    // kStopGraceMs later or at a second signal. Without it they are killed.
    bool endGently = false;
};
inline constexpr int kStopGraceMs = 10000;

struct SensorResult {
    SensorEntry sensor;
    QString result;          // "ok", "differs", "fault", "usage", "link failed", "timeout", ...
    std::optional<int> exit; // the command's own exit code, when it ended by itself
    QString detail;
    QJsonValue output = QJsonValue::Undefined; // the command's JSON document, when it printed one
    qint64 elapsedMs = 0;
    bool ok() const { return result == QLatin1String("ok"); }
};

// The result of one sensor. Exit 0 is "ok"; 1 is "differs" for verify and
// "fault" otherwise; 2 "usage"; 3 "link failed". The detail is the first
// line of the output on success (or the path written, given as outPath, when
// there is none), the last line of the error output (or its JSON "error")
// on failure.
SensorResult JudgeSensor(const QString& command, const SensorEntry& sensor, const SensorRun& run,
                         const QString& outPath, int limitMs);

// The exit code of the whole run: 0 when every sensor is ok, else the highest
// exit code among the failed ones (kLinkFailed for a stopped one).
int FanOutExitCode(const std::vector<SensorResult>& results);

// NAME CONNECTION RESULT DETAIL, one row a sensor, columns aligned.
QString ResultTable(const std::vector<SensorResult>& results);

// {"command": ..., "sensors": [{"name", "connection", "result", "exit",
// "detail", "seconds", "output"}], "failed": [names]} in compact form.
QByteArray ResultJson(const QString& command, const std::vector<SensorResult>& results);

// "2 of 3 sensors failed: silent (timeout), missing (link failed)"; empty
// when none failed.
QString FailureLine(const std::vector<SensorResult>& results);

} // namespace cli
