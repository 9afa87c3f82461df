// kalvoro3ctl info and measure.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_mqtt.h"
#include "cli/ctl_options.h"
#include "cli/ctl_output.h"
#include "cli/ctl_session.h"

#include "measure/frame_text.h"
#include "measure/measurement_frame.h"
#include "publish/frame_message.h"
#include "record/recording.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace cli {

namespace {

constexpr qint64 kFlushEveryMs = 20;

enum class Output { Open, ReaderGone, Failed };

// Writes text to stdout and flushes it when asked. A closed pipe (EPIPE: the
// reader went away, as with "| head -1") is the customary end of such a
// command and ends it quietly; any other failed write is reported on stderr.
Output WriteToStdout(std::string_view text, bool flush) {
    errno = 0;
    bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && flush)
        written = std::fflush(stdout) == 0;
    if (written && !std::ferror(stdout))
        return Output::Open;
    if (errno == EPIPE)
        return Output::ReaderGone;
    PrintErr(QString::asprintf("Cannot write the frames: %s\n", std::strerror(errno)));
    return Output::Failed;
}

} // namespace

int RunInfo(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Connect and print the firmware version."));
    ConnectionChoice choice;
    if (!ParseOrComplain(parser, arguments, choice))
        return kUsageError;
    CtlSession session(parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return 1;
    if (JsonOutput()) {
        PrintJson(
            {{QStringLiteral("firmware"), QString::fromLatin1(session.link().FirmwareVersion)}});
        return 0;
    }
    WriteOut(TerminalSafe(session.link().FirmwareVersion) + '\n');
    return 0;
}

int RunMeasure(const QStringList& arguments) {
    if (NamesReplay(arguments))
        return RunReplay(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print measurement frames, one line a frame: RED GREEN BLUE X/s Y/i "
                       "INT/M deltaC COLOR GROUP TRIGGER TEMP rawRED rawGREEN rawBLUE; with "
                       "--json one object a frame, flushed at once, with the fields red, green, "
                       "blue, x, y, intensity, deltaC, color, group, trigger, temp, rawRed, "
                       "rawGreen, rawBlue.\n"
                       "When the reader of the output goes away (a closed pipe, as with "
                       "'| head -1') the command ends at once with exit code 0; any other "
                       "failed write ends it with a message and exit code 1.\n"
                       "With --mqtt every frame is also published to the broker as a JSON "
                       "object with the fields of --json and \"sensor\" and \"time\" (UTC); "
                       "an unreachable broker at the start is exit code 3, a lost one is "
                       "reconnected, and frames not published make the exit code 1.\n"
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
    ConnectionChoice choice;
    if (!ParseOrComplain(parser, arguments, choice))
        return kUsageError;
    const MqttChoice mqtt = MqttFromOptions(parser, QStringLiteral("kalvoro3"));
    if (!mqtt.ok)
        return kUsageError;
    bool intervalOk = false;
    const int intervalMs = parser.value(QStringLiteral("interval")).toInt(&intervalOk);
    if (!intervalOk || intervalMs < 0) {
        PrintErr(QStringLiteral("--interval takes a whole number of milliseconds.\n"));
        return kUsageError;
    }
    bool ok = false;
    const long long count = parser.value(QStringLiteral("count")).toLongLong(&ok);
    if (!ok || count < 0) {
        PrintErr(QStringLiteral("--count takes a whole number of frames.\n"));
        return kUsageError;
    }

    ReportClosedPipeAsWriteError();
    CtlSession session(parser.isSet(QStringLiteral("verbose")));
    StopOnSignals(session);
    std::unique_ptr<MqttRun> publishing;
    if (mqtt.settings) {
        publishing = std::make_unique<MqttRun>(session, *mqtt.settings);
        if (!publishing->Connect())
            return kBrokerUnreachable;
    }
    if (!session.Connect(choice.settings))
        return 1;
    auto& flags = session.flags();
    const int faultsBefore = session.faults();

    measure::FrameLineChars room;
    Output output = Output::Open;
    long long printed = 0;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    session::Session& measurement = session.session();
    QObject::connect(
        &measurement, &session::Session::frameTaken, &measurement,
        [&](const measure::MeasurementFrame& frame) {
            // Readers downstream see the frames at least every 20 ms without a
            // system call per frame at full speed; a JSON reader gets each
            // frame's object at once.
            const bool flush =
                JsonOutput() || intervalMs > 0 || sinceFlush.elapsed() >= kFlushEveryMs;
            if (JsonOutput()) {
                const QByteArray line = JsonLine(publish::FrameJson(frame));
                output =
                    WriteToStdout({line.constData(), static_cast<std::size_t>(line.size())}, flush);
            } else {
                output = WriteToStdout(measure::FrameLine(frame, room), flush);
            }
            if (flush)
                sinceFlush.restart();
            ++printed;
            if (output != Output::Open || (count != 0 && printed >= count) || StopRequested()) {
                flags.GoRunning = false;
                return;
            }
            // Events are served while it waits; a stop signal ends the wait.
            if (intervalMs > 0)
                record::PauseWhileRunning(flags, std::chrono::milliseconds(intervalMs));
        });
    if (!StopRequested())
        measurement.RunGoLoop();

    if (output == Output::Open)
        output = WriteToStdout({}, true);
    const long long notPublished = publishing ? publishing->Finish() : 0;
    if (output == Output::Failed || notPublished > 0)
        return 1;
    return session.faults() != faultsBefore ? 1 : 0;
}

} // namespace cli
