#include "cli/ctl_sensors.h"

#include "cli/ctl_commands.h"
#include "cli/ctl_sensors_plan.h"
#include "cli/ctl_sensors_report.h"
#include "cli/ctl_sensors_stream.h"
#include "cli/ctl_sensors_threads.h"
#include "cli/ctl_session.h"
#include "cli/ctl_stream_write.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace cli {

namespace {

// %1: the default time limit in seconds.
const char* kHelp =
    "Usage: kalvoro3ctl COMMAND --sensors FILE [--sensor-timeout SECONDS] [--json]\n"
    "                   [the command's options]\n"
    "\n"
    "Runs info, get, send, verify, hwinfo, measure, record or guard on every sensor\n"
    "FILE names, all at once, with the command's options and that sensor's\n"
    "connection (one thread a sensor, in one process). Prints one table (NAME\n"
    "CONNECTION RESULT DETAIL) or, with --json, one JSON document.\n"
    "measure, record and guard pass each sensor's output on as it comes, each line\n"
    "headed by the sensor's name (with --json: each object's first field \"sensor\"),\n"
    "run until their count (guard: --once) or SIGINT/SIGTERM/SIGHUP (which lets\n"
    "every sensor finish its file) and print the table on stderr (with --json: the\n"
    "document as the last line).\n"
    "With --mqtt each sensor publishes under its name: PREFIX/NAME/frame, with a\n"
    "client id of its own (--client-id ID becomes ID-NAME unless it holds {name});\n"
    "a broker that cannot be used makes the rows \"broker failed\".\n"
    "\n"
    "FILE has one sensor a line; '#' starts a comment, blank lines are ignored:\n"
    "  NAME tcp HOST[:PORT]\n"
    "  NAME serial DEVICE [BAUDINDEX]\n"
    "NAME holds letters, digits, '.', '_' and '-'.\n"
    "\n"
    "Options:\n"
    "  --sensors FILE            the sensors file\n"
    "  --sensor-timeout SECONDS  stop a sensor after this long (default %1;\n"
    "                            measure and record: no limit)\n"
    "  --json                    one JSON document instead of the table\n"
    "  --out FOLDER              get and hwinfo: each sensor's file is FOLDER/NAME.ini,\n"
    "                            record: FOLDER/NAME.txt (created when missing); a\n"
    "                            path with {name} in it names each file itself\n"
    "{name} in any other argument is replaced by the sensor's name.\n"
    "\n"
    "Exit code: 0 when every sensor succeeded, 2 for a usage error, else the highest\n"
    "exit code of a failed sensor (3 for one stopped at its time limit).\n";

// A problem of the whole run on stderr: a line, or with --json one JSON
// object {"error": text, "exit": code}. Returns the code.
int Complain(bool json, const QString& text, int code) {
    StreamChannel err(stderr);
    CommandContext context(err, err);
    context.setJson(json);
    context.PrintErr(text + QLatin1Char('\n'));
    return context.FinishOutput(code);
}

} // namespace

// Matches "--sensors" alone or with "=FILE"; "--sensor-timeout" does not match. What follows "--"
// is no option, so the search ends there.
bool NamesSensorsFile(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--sensors") ||
            argument.startsWith(QLatin1String("--sensors=")))
            return true;
    }
    return false;
}

int RunForSensors(const QString& command, const QStringList& arguments,
                  const SensorCommand& runCommand) {
    const FanOutPlan plan = PlanFanOut(command, arguments);
    if (plan.help) {
        std::fputs(qPrintable(QString::fromLatin1(kHelp).arg(kDefaultSensorLimitSeconds)), stdout);
        return 0;
    }
    if (!plan.error.isEmpty())
        return Complain(plan.json, plan.error, kUsageError);
    const SensorsList list = ReadSensorsFile(plan.sensorsFile);
    if (!list.error.isEmpty())
        return Complain(plan.json, list.error, kUsageError);
    if (const QString folder = OutFolder(plan); !folder.isEmpty()) {
        if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
            return Complain(plan.json,
                            QStringLiteral("--out %1 is a file: with --sensors it names a "
                                           "folder, or a path with {name} in it.")
                                .arg(folder),
                            kUsageError);
        if (!QDir().mkpath(folder))
            return Complain(plan.json, QStringLiteral("Cannot create the folder %1.").arg(folder),
                            kFault);
    }

    // A path with {name} in it: each sensor's folder is made as FOLDER is.
    if (OutFolder(plan).isEmpty() && !plan.out.isEmpty()) {
        for (const SensorEntry& sensor : list.sensors) {
            const QString folder = QFileInfo(SensorOutPath(plan, sensor.name)).path();
            if (!QDir().mkpath(folder))
                return Complain(plan.json,
                                QStringLiteral("Cannot create the folder %1.").arg(folder), kFault);
        }
    }

    const bool streams = StreamsFrames(command);
    QStringList names;
    std::vector<QStringList> argumentLists;
    for (const SensorEntry& sensor : list.sensors) {
        names << sensor.name;
        // Every command takes --json: each sensor's command gets it with the run.
        argumentLists.push_back(SensorArguments(plan, sensor, plan.json));
    }
    // measure and record pass each sensor's lines on as they come; a
    // sensor's messages during a long run (a lost link or broker) are told
    // when they come, not only in the table at the end.
    std::mutex linesLock;
    SensorLines lines(names, plan.json);
    SensorLines errors(names, plan.json, stderr);
    SensorContexts contexts;
    SensorThreadOptions options;
    options.limitMs = plan.limitMs;
    options.finishOnStop = streams;
    if (streams) {
        // A reader of the output that goes away is a failed write, not the
        // end of the process: every sensor is then stopped.
        ReportClosedPipeAsWriteError();
        options.channel = [&](std::size_t sensor, bool toErrors) -> std::unique_ptr<OutputChannel> {
            if (toErrors)
                return std::make_unique<SensorLinesChannel>(errors, linesLock, sensor);
            return std::make_unique<SensorLinesChannel>(lines, linesLock, sensor,
                                                        [&contexts] { contexts.RequestStop(); });
        };
    }
    std::vector<SensorRun> runs = RunOnThreads(argumentLists, options, contexts, runCommand);
    if (streams) {
        lines.Finish();
        errors.Finish();
    }

    std::vector<SensorResult> results;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const SensorEntry& sensor = list.sensors[i];
        CommandReport& report = runs[i].report;
        // measure's documents are its frames; record's last is its summary.
        if (command == QLatin1String("measure"))
            report.documents = 0;
        else if (command == QLatin1String("record") || command == QLatin1String("guard"))
            report.documents = std::min(report.documents, 1);
        SensorResult result =
            JudgeSensor(command, sensor, runs[i], SensorOutPath(plan, sensor.name), plan.limitMs);
        if (command == QLatin1String("measure") && result.ok())
            result.detail = QStringLiteral("%1 frames").arg(lines.lines(i));
        else if (command == QLatin1String("measure") && lines.lines(i) > 0)
            result.detail = QStringLiteral("%1 frames, then: %2")
                                .arg(QString::number(lines.lines(i)), result.detail);
        results.push_back(std::move(result));
    }
    const QByteArray report =
        plan.json ? ResultJson(command, results) : ResultTable(results).toLocal8Bit();
    // After the frames a table goes to stderr, out of the frames' way.
    std::FILE* reportTo = streams && !plan.json ? stderr : stdout;
    QString failure;
    WriteToStream(reportTo, report, failure);
    const QString failures = FailureLine(results);
    int code = FanOutExitCode(results);
    // Lines or a table lost on a full disk or /dev/full are a fault; a reader
    // that went away (as with "| head -1") is not.
    if (failure.isEmpty() && streams)
        failure = lines.failure();
    if (!failure.isEmpty()) {
        Complain(
            plan.json,
            QStringLiteral("kalvoro3ctl %1: Cannot write the output: %2").arg(command, failure),
            kFault);
        code = std::max(code, kFault);
    }
    if (!failures.isEmpty())
        Complain(plan.json, QStringLiteral("kalvoro3ctl %1: %2").arg(command, failures), code);
    return code;
}

} // namespace cli
