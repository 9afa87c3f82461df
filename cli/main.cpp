// kalvoro3ctl: headless front end to the sensor for scripts and production lines.
#include "cli/ctl_commands.h"
#include "cli/ctl_context.h"
#include "cli/ctl_sensors.h"
#include "cli/ctl_session.h"
#include "kalvoro3/version.h"
#include "link/stop_signals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {

const char* kUsage =
    "Usage: kalvoro3ctl COMMAND [options]\n"
    "\n"
    "Commands:\n"
    "  info      connect and print the sensor's firmware version\n"
    "  measure   print measurement frames, one line a frame (--count N); or a\n"
    "            record file's frames (--replay FILE [--speed X]; no sensor)\n"
    "  get       read a parameter set into a parameter file (--out FILE, --eeprom,\n"
    "            --set 0|1); without --out the file goes to stdout\n"
    "  send      write a parameter file into a parameter set (FILE, --eeprom,\n"
    "            --set 0|1, --force, --history DIR, --reason TEXT)\n"
    "  record    record frames into a record file (--out FILE, --count N,\n"
    "            --interval S, --continuous | --triggered, --panel-id TEXT,\n"
    "            --append | --replace)\n"
    "  cycletime print the sensor's cycle time and scan frequency\n"
    "  hwinfo    write the hardware-information file (--out FILE,\n"
    "            --access-value N, --set 0|1)\n"
    "  cf        print the calibration factors, or send them (--send R G B)\n"
    "  offsets   print the offsets, detect them (--detect) or send them\n"
    "            (--send R G B)\n"
    "  calibrate calculate the calibration factors on a white target\n"
    "            (--set-value N, --max-delta N, --send)\n"
    "  teach     teach one row from 1 to 100 captured frames, write back only the\n"
    "            teach table (--row N, --frames K, --set 0|1, --eeprom,\n"
    "            --cto-with/--ito-with value|distance|sum|keep, --cto V, --ito V,\n"
    "            --tolerance-off); a ring not named keeps the row's tolerance\n"
    "  verify    compare a parameter set with a parameter file word by word (FILE,\n"
    "            --memory ram|eeprom, --set 0|1, --force)\n"
    "  diff      compare two parameter files word by word (A B, --force; no sensor)\n"
    "  review    summarize a record file: lines, skipped lines and statistics per\n"
    "            COLOR (FILE; no sensor)\n"
    "  serve     run GO and serve the latest frames as Modbus TCP input registers\n"
    "            (--modbus HOST[:PORT], --tcp/--serial or --sensors FILE, --mqtt)\n"
    "  report    write the shift report of a record file as PDF (FILE, --teach FILE,\n"
    "            --out REPORT.pdf, --baseline N; no sensor)\n"
    "  approve   approve a parameter file: its SHA-256 into FILE.sha256 (FILE,\n"
    "            --replace, --user NAME; no sensor)\n"
    "  guard     check the sensor against an approved parameter file, once (--once)\n"
    "            or every S seconds (--interval S), write it back on drift\n"
    "            (--restore), publish the state (--mqtt HOST)\n"
    "\n"
    "Every command but diff, review, report and approve takes --tcp HOST[:PORT] or\n"
    "--serial DEVICE [--baud INDEX].\n"
    "--json prints the results as JSON, one object a line, and faults as one JSON\n"
    "object {\"error\": TEXT, \"exit\": CODE} on stderr.\n"
    "info, get, send, verify, hwinfo, measure, record and guard take --sensors FILE\n"
    "instead: the command on every sensor the file names, at once ('kalvoro3ctl info\n"
    "--sensors --help'); serve takes it too, every sensor behind its one listener.\n"
    "Run 'kalvoro3ctl COMMAND --help' for a command's options, 'kalvoro3ctl --version'\n"
    "for the version.\n"
    "Faults are printed on stderr; the exit code is 0 on success, 1 after a fault\n"
    "and 2 for a usage error. verify and diff: 0 equal, 1 differ, 2 usage error,\n"
    "3 failed link or unreadable file. guard: 0 equal, 1 drifted, 3 fault or a\n"
    "tampered approved file.\n"
    "send, teach and guard --restore keep the set they replace and a change log in\n"
    "the history folder (--history DIR).\n";

using Command = std::function<int(cli::CommandContext&, const QStringList&)>;

const std::map<QString, Command>& Commands() {
    static const std::map<QString, Command> commands{
        {QStringLiteral("info"), cli::RunInfo},
        {QStringLiteral("measure"), cli::RunMeasure},
        {QStringLiteral("get"), cli::RunGet},
        {QStringLiteral("send"), cli::RunSend},
        {QStringLiteral("cycletime"), cli::RunCycleTime},
        {QStringLiteral("hwinfo"), cli::RunHwInfo},
        {QStringLiteral("cf"), cli::RunCf},
        {QStringLiteral("offsets"), cli::RunOffsets},
        {QStringLiteral("calibrate"), cli::RunCalibrate},
        {QStringLiteral("record"), cli::RunRecord},
        {QStringLiteral("teach"), cli::RunTeach},
        {QStringLiteral("verify"), cli::RunVerify},
        {QStringLiteral("diff"), cli::RunDiff},
        {QStringLiteral("review"), cli::RunReview},
        {QStringLiteral("serve"), cli::RunServe},
        {QStringLiteral("report"), cli::RunReport},
        {QStringLiteral("approve"), cli::RunApprove},
        {QStringLiteral("guard"), cli::RunGuard},
    };
    return commands;
}

// A command line (the program, the command, its options) run with its
// context; on the main thread, or on a sensor's thread with --sensors.
int RunCommandLine(cli::CommandContext& context, QStringList arguments) {
    context.setJson(arguments.contains(QStringLiteral("--json")));
    if (arguments.size() < 2 || arguments[1] == QLatin1String("--help") ||
        arguments[1] == QLatin1String("-h")) {
        std::fputs(kUsage, arguments.size() < 2 ? stderr : stdout);
        return arguments.size() < 2 ? 2 : 0;
    }
    if (arguments[1] == QLatin1String("--version")) {
        std::printf("kalvoro3ctl (%s)\n", kalvoro3::kSuiteVersion);
        return 0;
    }
    const auto command = Commands().find(arguments[1]);
    if (command == Commands().end()) {
        if (context.json())
            context.PrintErr(QStringLiteral("Unknown command '%1'.\n").arg(arguments[1]));
        else
            context.WriteErr(QStringLiteral("Unknown command '%1'.\n\n%2")
                                 .arg(arguments[1], QLatin1String(kUsage))
                                 .toLocal8Bit());
        return context.FinishOutput(cli::kUsageError);
    }
    arguments.removeAt(1);
    // The parser takes the program name first: "kalvoro3ctl [options]".
    arguments[0] = QStringLiteral("kalvoro3ctl ") + command->first;
    return context.FinishOutput(command->second(context, arguments));
}

// The help texts and --version go through stdio: a failed write of them is
// told here, at the end, and is no success.
int StdoutChecked(int exitCode) {
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && errno != EPIPE) {
        std::fprintf(stderr, "Cannot write the output: %s\n", std::strerror(errno));
        return exitCode == 0 ? cli::kFault : exitCode;
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // Qt's own event dispatcher instead of GLib's: the program has no use for
    // a desktop's main loop, and the plain one costs less a start and a turn
    // of the GO loop.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // report paints its pages with QtGui's fonts, which need a
    // QGuiApplication; on the offscreen platform unless one is named, so
    // that it runs without a display.
    std::unique_ptr<QCoreApplication> application;
    if (cli::NeedsGuiApplication(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt looks up its platform's settings as the application starts and
        // warns when a process without a login session (cron, a service) has
        // no XDG_RUNTIME_DIR; that says nothing about the report, and would
        // stand on stderr beside a --json error object, so it is left out.
        qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& where, const QString& text) {
                if (type == QtWarningMsg &&
                    text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
                    return;
                std::fputs(qPrintable(qFormatLogMessage(type, where, text) + QLatin1Char('\n')),
                           stderr);
            });
        application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(nullptr);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("kalvoro3ctl"));
    QCoreApplication::setApplicationVersion(QLatin1String(kalvoro3::kVersion));
    const QStringList arguments = QCoreApplication::arguments();
    // The command on many sensors, each on a thread of this process (serve
    // runs its sensors itself, behind its one listener).
    if (arguments.size() > 2 && arguments[1] != QLatin1String("serve") &&
        cli::NamesSensorsFile(arguments.mid(2))) {
        const QString program = arguments[0];
        return StdoutChecked(
            cli::RunForSensors(arguments[1], arguments.mid(2),
                               [program](cli::CommandContext& context, const QStringList& line) {
                                   return RunCommandLine(context, QStringList{program} + line);
                               }));
    }
    cli::StreamChannel out(stdout);
    cli::StreamChannel err(stderr);
    cli::CommandContext context(out, err);
    // SIGINT, SIGTERM and SIGHUP reach every command as a stop request: its
    // loops end after their line, a write to the sensor finishes its step.
    // A second signal abandons the command: the link is cut at once.
    int signalsSeen = 0;
    context.setStopSignalHook([&app, &context, &signalsSeen] {
        com232::OnStopSignals(app, [&context, &signalsSeen] {
            if (++signalsSeen == 1)
                context.stop().Request();
            else
                context.stop().Abandon();
        });
    });
    context.ListenForStopSignals();
    // A reader that goes away ("| head -1") is a write that ends the output,
    // not the end of the process by SIGPIPE.
    cli::ReportClosedPipeAsWriteError();
    return StdoutChecked(RunCommandLine(context, arguments));
}
