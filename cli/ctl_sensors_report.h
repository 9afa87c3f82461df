// The results of kalvoro3ctl --sensors: each sensor's run (a thread of its
// own) judged by how it ended, its exit code and the report its command left,
// and all of them as one table or one JSON document.
#pragma once

#include "cli/ctl_commands.h" // kLinkFailed: also the code of a sensor stopped at its limit

#include "cli/ctl_context.h"
#include "cli/ctl_sensors_file.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace cli {

// How one sensor's run ended, and what its command left for the table.
struct SensorRun {
    enum class End {
        NotStarted, // not yet, or its thread could not be started
        Exited,     // the command returned its exit code
        Crashed,    // the command ended by an exception it did not handle
        TimedOut,   // stopped at its time limit
        Stopped,    // stopped by SIGINT or SIGTERM of the whole run
    };
    End end = End::NotStarted;
    int exitCode = -1; // when Exited
    CommandReport report;
    QString startError; // when NotStarted: the reason
    qint64 elapsedMs = 0;
};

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
// for a command that noted differences (send --dry-run), "drifted" for guard,
// "fault" otherwise; 2 "usage"; 3 "link failed". The detail is the JSON
// document or the first line the command printed on success (or the path
// written, given as outPath, when it printed none), the last line of its
// messages on failure.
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
