// kalvoro3ctl info and measure.
#include "cli/ctl_commands.h"
#include "link/decimal_text.h"

#include "cli/ctl_frame_printer.h"
#include "cli/ctl_json.h"
#include "cli/ctl_mqtt.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include <QTimer>

#include "cli/ctl_spc.h"
#include <limits>

#include "measure/measurement_frame.h"
#include "record/recording.h"

#include <QCommandLineParser>

namespace cli {

// Connects and prints the version the link holds afterwards. Exit code 1 means the connection
// failed; a usage error or --help ends the command before a session exists.
int RunInfo(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Connect and print the firmware version."));
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return 1;
    if (context.json()) {
        context.PrintJson(
            {{QStringLiteral("firmware"), QString::fromLatin1(session.link().FirmwareVersion)}});
        return 0;
    }
    // The text comes from the sensor, so it passes through TerminalSafe before it reaches a
    // terminal.
    context.WriteOut(TerminalSafe(session.link().FirmwareVersion) + '\n');
    return 0;
}

// Checks all options first, then connects the broker and the sensor, and lets the session's loop
// drive the output: each frameTaken signal runs the lambda below, which prints the frame and
// decides whether to go on. The exit code is settled only after printer and publisher have
// finished.
int RunMeasure(CommandContext& context, const QStringList& arguments) {
    // Looked for in the raw arguments, because ParseOrComplain below insists on a connection,
    // which a replay does not have.
    if (NamesReplay(arguments))
        return RunReplay(context, arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print measurement frames, one line a frame: RED GREEN BLUE X/s Y/i "
                       "INT/M deltaC COLOR GROUP TRIGGER TEMP rawRED rawGREEN rawBLUE; with "
                       "--json one object a frame, flushed at once, with the fields red, green, "
                       "blue, x, y, intensity, deltaC, color, group, trigger, temp, rawRed, "
                       "rawGreen, rawBlue, seq (1, 2, ...) and time (UTC, microseconds).\n"
                       "When the reader of the output goes away (a closed pipe, as with "
                       "'| head -1') the command ends at once with exit code 0; any other "
                       "failed write ends it with a message and exit code 1.\n"
                       "With --mqtt every frame is also published to the broker as a JSON "
                       "object: the --json line, byte for byte, with \"sensor\" added at its "
                       "end; an unreachable broker at the start "
                       "(or one whose certificate does not verify) is exit code 3, a lost one "
                       "is reconnected, and frames dropped make the exit code 1.\n"
                       "With --spc each taught colour's frames are judged against the control "
                       "limits of its first --baseline frames: a drift alarm when --alarm-frames "
                       "frames of a colour in a row break rule 1 of X, Y or INT or the T2 limit "
                       "is printed on stderr as it begins and ends (with --json also as an "
                       "object {\"type\": \"alarm\", \"colour\", \"state\", \"signals\", "
                       "\"time\"} on stdout), and with --mqtt goes to PREFIX/SENSOR/alarm.\n"
                       "With --replay FILE [--speed X] the frames of a record file instead, "
                       "without a sensor ('kalvoro3ctl measure --replay FILE --help')."));
    parser.addOption({QStringLiteral("count"),
                      QStringLiteral("Number of frames; 0 (default) runs until interrupted."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("interval"),
                      QStringLiteral("Pause between two frames in milliseconds (default 0: as "
                                     "fast as the sensor answers)."),
                      QStringLiteral("MS"), QStringLiteral("0")});
    AddMqttOptions(parser);
    AddSpcOptions(parser);
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    // The MQTT and SPC choices are checked before anything connects, so a mistyped option costs no
    // connection. Test ok first: empty settings alone only mean that --mqtt was not given.
    const MqttChoice mqtt = MqttFromOptions(context, parser, QStringLiteral("kalvoro3"));
    if (!mqtt.ok)
        return kUsageError;
    const SpcChoice spc = SpcFromOptions(context, parser);
    if (!spc.ok)
        return kUsageError;
    // Up to a day between two frames.
    const auto interval = com232::DecimalNumber(parser.value(QStringLiteral("interval")), 86400000);
    if (!interval) {
        context.PrintErr(QStringLiteral("--interval takes a whole number of milliseconds.\n"));
        return kUsageError;
    }
    // The limit of 86400000 given above fits an int, so the cast loses nothing.
    const int intervalMs = static_cast<int>(*interval);
    const auto counted = com232::DecimalNumber(parser.value(QStringLiteral("count")),
                                               std::numeric_limits<long long>::max());
    // Text that is no number becomes -1 and is refused below, while 0 stays valid and means no
    // limit.
    const long long count = counted ? static_cast<long long>(*counted) : -1;
    if (count < 0) {
        context.PrintErr(QStringLiteral("--count takes a whole number of frames.\n"));
        return kUsageError;
    }

    // Comes before the first frame is written, so that a reader that went away shows up in the
    // result of Print.
    ReportClosedPipeAsWriteError();
    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    session.StopOnRequest();
    // The broker comes before the sensor: if it cannot be reached, the command ends with its own
    // exit code and session.Connect is not called.
    if (mqtt.settings && !StartPublishing(session, *mqtt.settings))
        return kBrokerUnreachable;
    if (!session.Connect(choice.settings) || !StartSpc(session, spc))
        return 1;
    auto& flags = session.flags();
    // Taken after connecting, so only faults of the measuring itself count towards the exit code.
    const int faultsBefore = session.faults();

    FramePrinter printer(context, intervalMs > 0);
    long long printed = 0;
    session::Session& measurement = session.session();
    QObject::connect(
        &measurement, &session::Session::frameTaken, &measurement,
        [&](const measure::MeasurementFrame& frame) {
            ++printed;
            // The frame is counted and printed before the limit is tested: with --count 3 the
            // third call prints its frame, finds 3 >= 3 and stops. Returning here also skips the
            // pause, so no interval is waited out after the last frame.
            if (printer.Print(frame, measurement.frameStamp()) != WriteResult::Written ||
                (count != 0 && printed >= count) || session.stopRequested()) {
                flags.GoRunning = false;
                return;
            }
            // Events are served while it waits; a stop signal ends the
            // wait, and so does a reader that went away ("| head -1").
            if (intervalMs > 0) {
                // Lives only for this pause. It is needed because a closed pipe would otherwise be
                // noticed only at the next write: with an interval of 10 seconds, the check every
                // 100 ms clears GoRunning long before that.
                QTimer reader;
                QObject::connect(&reader, &QTimer::timeout, &reader, [&] {
                    if (context.out().readerGone())
                        flags.GoRunning = false;
                });
                reader.start(100);
                record::PauseWhileRunning(flags, std::chrono::milliseconds(intervalMs));
            }
        });
    // A stop request may arrive while broker and sensor are still connecting; the loop is then not
    // started at all, but the finishing steps below still run.
    if (!session.stopRequested())
        measurement.RunGoLoop();

    const WriteResult output = printer.Finish();
    // Runs even when the output failed, so that frames already handed to the publisher still get
    // their time to go out and the summary is printed.
    const long long notPublished = mqtt.settings ? FinishPublishing(session) : 0;
    // Only Failed counts as an error here; a result that ended the loop for another reason, such
    // as a reader that went away, does not by itself make the exit code 1.
    if (output == WriteResult::Failed || notPublished > 0)
        return 1;
    return session.faults() != faultsBefore ? 1 : 0;
}

} // namespace cli
