/*
 * Runs one command on all sensors of a sensors file and folds the outcomes into one report and one
 * exit code. The plan and the list are checked first; then each sensor gets its own argument list
 * and runs in a process if the command streams frames, else on a thread. Streamed output passes
 * through SensorLines while the sensors run. Afterwards each run is judged against the sensor at
 * the same index, so the runs must come back in the order of the list.
 */
#include "cli/ctl_sensors.h"

#include "cli/ctl_commands.h"
#include "cli/ctl_sensors_fork.h"
#include "cli/ctl_sensors_plan.h"
#include "cli/ctl_sensors_report.h"
#include "cli/ctl_sensors_stream.h"
#include "cli/ctl_sensors_threads.h"
#include "cli/ctl_session.h"
#include "link/stop_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace cli {

namespace {

// %1: the default time limit in seconds.
const char* kHelp =
    "Usage: kalvoro3ctl COMMAND --sensors FILE [--sensor-timeout SECONDS] [--json]\n"
    "                   [the command's options]\n"
    "\n"
    "Runs info, get, send, verify, hwinfo, measure or record on every sensor FILE\n"
    "names, all at once, with the command's options and that sensor's connection\n"
    "(measure and record: one process of kalvoro3ctl a sensor; the others: one\n"
    "thread a sensor). Prints one table (NAME CONNECTION RESULT DETAIL) or, with\n"
    "--json, one JSON document.\n"
    "measure and record pass each sensor's output on as it comes, each line headed\n"
    "by the sensor's name (with --json: each object's first field \"sensor\"), run\n"
    "until their count or SIGINT/SIGTERM (which lets every sensor finish its file)\n"
    "and print the table on stderr (with --json: the document as the last line).\n"
    "With --mqtt each sensor publishes under its name: PREFIX/NAME/frame.\n"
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

// One sensor's process and its time limit.
struct Child {
    std::size_t index = 0; // in the sensors file
    SensorEntry sensor;
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QTimer limit;
    QElapsedTimer clock;
    SensorRun run;
    // Set by the first finish; later calls for the same child then do nothing.
    bool done = false;
};

// A problem of the whole run on stderr: a line, or with --json one JSON
// object {"error": text, "exit": code}. Returns the code.
int Complain(bool json, const QString& text, int code) {
    if (!json) {
        PrintErr(text + QLatin1Char('\n'));
        return code;
    }
    const QJsonObject error{{QStringLiteral("error"), text}, {QStringLiteral("exit"), code}};
    // The compact form holds no line breaks, so the object stays on one line.
    const QByteArray bytes = QJsonDocument(error).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    return code;
}

// Starts one process of this program a sensor, all at once, and waits until
// each has ended or was stopped at its time limit (or by SIGINT or SIGTERM).
// Where fork is missing (kept compiling everywhere).
[[maybe_unused]] std::vector<SensorRun> RunAsProcesses(const FanOutPlan& plan,
                                                       const SensorsList& list, bool childJson,
                                                       const FanOutOptions& options) {
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it. It
    // has to exist before the processes and timers below can deliver their signals.
    int argc = 1;
    char name[] = "kalvoro3ctl";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QEventLoop loop;
    // Held by pointer because the signal handlers keep references to the children; growing the
    // vector must not move them.
    std::vector<std::unique_ptr<Child>> children;
    int running = 0;
    auto finish = [&loop, &running, &options](Child& child) {
        // Ensures that a child lowers the running count once, even if more than one signal reports
        // its end.
        if (std::exchange(child.done, true))
            return;
        child.limit.stop();
        child.run.elapsedMs = child.clock.elapsed();
        // Collects what is still in the pipes. With callbacks set, this is the rest that their
        // read handlers had not taken yet.
        const QByteArray out = child.process->readAllStandardOutput();
        const QByteArray err = child.process->readAllStandardError();
        // Added, not assigned: the stderr handler may have stored earlier parts already, so
        // run.err ends up complete either way.
        child.run.err += err;
        if (options.onOutput)
            options.onOutput(child.index, out.constData(), static_cast<std::size_t>(out.size()));
        else
            child.run.out = out;
        if (options.onErrors)
            options.onErrors(child.index, err.constData(), static_cast<std::size_t>(err.size()));
        // The last child to end leaves the event loop.
        if (--running == 0)
            loop.quit();
    };
    for (const SensorEntry& sensor : list.sensors) {
        auto child = std::make_unique<Child>();
        Child& c = *child;
        // Taken before the push, so the first child gets 0 and the index matches the sensor's
        // place in the list.
        c.index = children.size();
        c.sensor = sensor;
        c.limit.setSingleShot(true);
        c.limit.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
        QProcess& process = *c.process;
        QObject::connect(&process, &QProcess::finished, &loop,
                         [&c, finish](int exitCode, QProcess::ExitStatus status) {
                             // TimedOut and Stopped are set before the kill that leads here.
                             // Leaving them alone keeps such a sensor from being reported as
                             // crashed.
                             if (c.run.end == SensorRun::End::NotStarted) {
                                 c.run.end = status == QProcess::NormalExit
                                                 ? SensorRun::End::Exited
                                                 : SensorRun::End::Crashed;
                                 c.run.exitCode = exitCode;
                             }
                             finish(c);
                         });
        QObject::connect(&process, &QProcess::errorOccurred, &loop,
                         [&c, finish](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart)
                                 return; // a crash or a kill also ends in finished
                             // No finished signal follows a failed start, so this handler has to
                             // close the child itself or the loop would wait for it without end.
                             c.run.end = SensorRun::End::NotStarted;
                             c.run.startError = c.process->errorString();
                             finish(c);
                         });
        // A sensor that does not answer holds nobody up beyond its limit.
        QObject::connect(&c.limit, &QTimer::timeout, &loop, [&c] {
            // Set before the kill so that the finished handler finds it. That handler then does
            // the closing work.
            c.run.end = SensorRun::End::TimedOut;
            c.process->kill();
        });
        if (options.onOutput) {
            QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&c, &options] {
                const QByteArray bytes = c.process->readAllStandardOutput();
                options.onOutput(c.index, bytes.constData(),
                                 static_cast<std::size_t>(bytes.size()));
            });
        }
        if (options.onErrors) {
            QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&c, &options] {
                const QByteArray bytes = c.process->readAllStandardError();
                // Stored as well as passed on, because the run's messages are still needed when
                // the sensor is judged.
                c.run.err += bytes;
                options.onErrors(c.index, bytes.constData(),
                                 static_cast<std::size_t>(bytes.size()));
            });
        }
        // All children are counted before the first one starts. Counting at the start would let a
        // child that fails at once bring the number to 0 while others are still to come.
        ++running;
        children.push_back(std::move(child));
    }
    // All started at once, each with its own limit.
    for (const auto& child : children) {
        child->clock.start();
        // A limit of 0 means none; the clock above runs regardless, for the elapsed time.
        if (options.limitMs > 0)
            child->limit.start(options.limitMs);
        child->process->start(QCoreApplication::applicationFilePath(),
                              SensorArguments(plan, child->sensor, childJson));
        // The child sees the end of its input at once and cannot wait for something to be typed.
        child->process->closeWriteChannel();
    }
    // Ctrl-C or SIGTERM stops every sensor's process; their rows say so.
    com232::OnStopSignals(loop, [&children, &options] {
        for (const auto& child : children) {
            if (child->done)
                continue;
            // A gentle end asks the process to finish and leaves its result open, so its own exit
            // code counts. A time limit, if set, keeps running and still kills a child that does
            // not comply.
            if (options.endGently) {
                child->process->terminate();
                continue;
            }
            // Stopped first, so that a limit running out now cannot turn Stopped into TimedOut.
            child->limit.stop();
            child->run.end = SensorRun::End::Stopped;
            child->process->kill();
        }
    });
    // If each start failed at once, the count is 0 already and the quit came before the loop ran;
    // entering it now would hang.
    if (running > 0)
        loop.exec();
    std::vector<SensorRun> runs;
    for (const auto& child : children)
        runs.push_back(child->run);
    return runs;
}

// Every sensor's run: on threads for the commands that end by themselves,
// else a process a sensor.
FanOutRuns RunAll(const FanOutPlan& plan, const SensorsList& list, bool childJson,
                  const FanOutOptions& options, const SensorCommandRunners& runners) {
    std::vector<QStringList> argumentLists;
    for (const SensorEntry& sensor : list.sensors)
        argumentLists.push_back(SensorArguments(plan, sensor, childJson));
    // Commands that do not stream share this process, one thread a sensor. Only this path can
    // report threads that are still running; the process paths below return false for that.
    if (!StreamsFrames(plan.command))
        return RunOnThreads(argumentLists, options.limitMs, runners.onThread);
#ifdef Q_OS_UNIX
    return {RunForked(argumentLists, options, runners.inProcess), false};
#else
    return {RunAsProcesses(plan, list, childJson, options), false};
#endif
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

// Checks the plan, then the sensors file, then the output folder, and starts nothing until all
// three are in order. Help comes before the plan's error, so it is shown even when other arguments
// are wrong.
int RunForSensors(const QString& command, const QStringList& arguments,
                  const SensorCommandRunners& runners) {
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
    // An empty name means there is no folder to prepare. mkpath also succeeds when the folder
    // exists, so repeated runs work.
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

    // Every command takes --json: the sensors' processes get it with the run.
    const bool childJson = plan.json;
    const bool streams = StreamsFrames(command);
    FanOutOptions options;
    options.limitMs = plan.limitMs;
    // Streaming commands write files and endless output, so a signal lets them finish; the others
    // are ended at once.
    options.endGently = streams;
    QStringList names;
    for (const SensorEntry& sensor : list.sensors)
        names << sensor.name;
    // The callbacks below hold references to lines and errors, so both must live until RunAll has
    // returned.
    SensorLines lines(names, plan.json);
    // A sensor's messages during a long run (a lost link or broker) are told
    // when they come, not only in the table at the end.
    SensorLines errors(names, plan.json, stderr);
    if (streams) {
        options.onOutput = [&lines](std::size_t child, const char* data, std::size_t size) {
            return lines.Take(child, data, size);
        };
        options.onErrors = [&errors](std::size_t child, const char* data, std::size_t size) {
            errors.Take(child, data, size);
        };
    }
    // Blocks until the runs are over; the callbacks are called from within it.
    FanOutRuns all = RunAll(plan, list, childJson, options, runners);
    std::vector<SensorRun>& runs = all.runs;
    if (streams) {
        // Follows the last callback and precedes the reads of lastLine and lines below.
        lines.Finish();
        errors.Finish();
    }

    std::vector<SensorResult> results;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const SensorEntry& sensor = list.sensors[i];
        // record's last line is its summary (with --json), measure's a frame.
        if (command == QLatin1String("record"))
            runs[i].out = lines.lastLine(i);
        // The limit is passed along with the run, as is the path of the sensor's own output file.
        SensorResult result =
            JudgeSensor(command, sensor, runs[i], SensorOutPath(plan, sensor.name), plan.limitMs);
        // Replaces the detail of successful runs only, so a failed sensor keeps its reason. For
        // measure each line counts as one frame.
        if (command == QLatin1String("measure") && result.ok())
            result.detail = QStringLiteral("%1 frames").arg(lines.lines(i));
        results.push_back(std::move(result));
    }
    const QByteArray report =
        plan.json ? ResultJson(command, results) : ResultTable(results).toLocal8Bit();
    // After the frames a table goes to stderr, out of the frames' way.
    std::FILE* reportTo = streams && !plan.json ? stderr : stdout;
    std::fwrite(report.constData(), 1, static_cast<std::size_t>(report.size()), reportTo);
    std::fflush(reportTo);
    const QString failures = FailureLine(results);
    const int code = FanOutExitCode(results);
    // The exit code was fixed above; it is passed here so that the JSON error object carries the
    // same number.
    if (!failures.isEmpty())
        Complain(plan.json, QStringLiteral("kalvoro3ctl %1: %2").arg(command, failures), code);
    if (all.threadsLeftRunning) {
        // A thread still waits on its sensor: ending normally would tear
        // down what it uses under its feet.
        std::fflush(nullptr);
        // _Exit runs no destructors and no atexit handlers, and need not write out buffered
        // output, which is why the streams are flushed just before.
        std::_Exit(code);
    }
    return code;
}

} // namespace cli
