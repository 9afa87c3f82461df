// kalvoro3ctl record: measurement frames into a record file, unattended, with
// the header and data lines of the recorder page, written by the same writer.
#include "cli/ctl_commands.h"
#include "link/decimal_text.h"

#include "cli/ctl_json.h"
#include "cli/ctl_mqtt.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "cli/ctl_spc.h"
#include <limits>

#include "config/windows1252.h"
#include "measure/measurement_frame.h"
#include "record/record_file.h"
#include "record/record_time.h"
#include "record/recording.h"
#include "session/frame_publishing.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// "N frames written, R frames/s" on one line of a terminal, at most once a
// second; nothing when stderr is a file or a pipe, or with --json (which
// prints a progress object for every frame on stdout instead).
class Progress {
public:
    // Whether a line is shown is decided once, here. The clock starts here too, so the printed
    // rate is the average since construction, waiting times included.
    explicit Progress(CommandContext& context)
        : context_(context), shown_(context.err().isTerminal() && !context.json()) {
        clock_.start();
    }
    // Counts even when nothing is shown, because frames() also feeds the JSON objects. The line is
    // redrawn once 1000 ms have passed since the last drawing: with a frame every 0.25 s that is
    // about every fourth frame.
    void Frame() {
        ++frames_;
        if (shown_ && clock_.elapsed() - lastMs_ >= 1000)
            Print();
    }
    // While lastMs_ is 0 no line has been drawn, so a recording shorter than a second ends without
    // one. Otherwise the line is drawn once more, because frames may have come since the last
    // drawing, and then closed with the newline that Print leaves out.
    void Finish() {
        if (shown_ && lastMs_ > 0) {
            Print();
            context_.WriteErr("\n");
        }
    }
    // Another text goes to stderr: it starts below the progress line.
    void Interrupt() {
        if (shown_ && lastMs_ > 0)
            context_.WriteErr("\n");
    }
    long long frames() const { return frames_; }

private:
    void Print() {
        // At least 1, because the value divides the rate below and because a value above 0 also
        // tells Finish and Interrupt that a line has been drawn.
        lastMs_ = std::max<qint64>(1, clock_.elapsed());
        // The carriage return overwrites the line drawn before, and the trailing spaces cover what
        // is left of a slightly longer one. Example: 40 frames after 10000 ms give 1000.0 * 40 /
        // 10000 = 4.0 frames/s.
        context_.WriteErr(
            QString::asprintf("\r%lld frames written, %.1f frames/s   ", frames_,
                              1000.0 * static_cast<double>(frames_) / static_cast<double>(lastMs_))
                .toLocal8Bit());
    }
    CommandContext& context_;
    bool shown_;
    QElapsedTimer clock_;
    // Clock reading at the last drawing in milliseconds, 0 until the first.
    qint64 lastMs_ = 0;
    long long frames_ = 0;
};

// The command line's values, filled and checked by ReadOptions. A count of 0 stands for no limit
// and passes the checks only together with triggered.
struct RecordOptions {
    QString out;
    QString panelId;
    long long count = 10;
    // Kept beside count because the parser fills in 10 when --count is missing. That default is
    // meant for counted recording; a triggered one without --count must run without a limit, and
    // the number alone could not tell the two cases apart.
    bool countGiven = false;
    double interval = record::kMinimumInterval;
    bool continuous = false;
    bool triggered = false;
    bool append = false;
    bool replace = false;
};

// The options, or a usage error printed on stderr.
std::optional<RecordOptions> ReadOptions(CommandContext& context,
                                         const QCommandLineParser& parser) {
    RecordOptions o;
    o.out = parser.value(QStringLiteral("out"));
    o.panelId = parser.value(QStringLiteral("panel-id"));
    o.continuous = parser.isSet(QStringLiteral("continuous"));
    o.triggered = parser.isSet(QStringLiteral("triggered"));
    o.append = parser.isSet(QStringLiteral("append"));
    o.replace = parser.isSet(QStringLiteral("replace"));
    o.countGiven = parser.isSet(QStringLiteral("count"));
    const char* problem = nullptr;
    // Text that is no number gives an empty result and becomes -1, which then fails the same range
    // check as a count of 0. The bound passed in is the largest value of the type the result is
    // cast to.
    const auto count = com232::DecimalNumber(parser.value(QStringLiteral("count")),
                                             std::numeric_limits<long long>::max());
    o.count = count ? static_cast<long long>(*count) : -1;
    // One problem is reported per call, the first one found: the checks form an else chain, and
    // the interval is looked at only when the chain found nothing. Example: --count 0 is refused
    // by itself and with --continuous, but accepted with --triggered.
    if (o.out.isEmpty())
        problem = "--out FILE names the record file.";
    else if (o.count < 1 && !(o.triggered && o.count == 0))
        problem = "--count takes a whole number of frames from 1 (triggered: 0, no limit).";
    else if (o.continuous && o.triggered)
        problem = "Choose either --continuous or --triggered.";
    else if (o.append && o.replace)
        problem = "Choose either --append or --replace.";
    if (!problem) {
        // Up to a day between two lines.
        const auto interval = com232::DecimalValue(parser.value(QStringLiteral("interval")), 86400);
        o.interval = interval.value_or(-1);
        if (!interval)
            problem = "--interval takes a number of seconds up to 86400.";
    }
    if (problem) {
        context.PrintErr(QString::asprintf("%s\n", problem));
        return std::nullopt;
    }
    // The header holds the ID one byte per character, as the program's files do.
    const QString unstorable = config::UnstorableCharacterText(o.panelId);
    if (!unstorable.isEmpty()) {
        context.PrintErr(QString::asprintf("--panel-id: %s\n", qPrintable(unstorable)));
        return std::nullopt;
    }
    // An interval below the minimum is raised with a note on stderr instead of being refused, so
    // --interval 0.1 records at kMinimumInterval. The -1 that stands for unreadable text does not
    // get this far, since it has set a problem and returned above.
    if (o.interval < record::kMinimumInterval) {
        context.PrintErr(QString::asprintf("The interval is raised to the minimum of %.2f s.\n",
                                           record::kMinimumInterval));
        o.interval = record::kMinimumInterval;
    }
    return o;
}

} // namespace

// The order of the steps protects an existing file: options, the check for the file, the broker,
// the sensor and the drift alarm all come before the header is written, so a failure in one of
// them leaves the file as it was. The recording call then runs until its count or a stop, while
// the frame count, the JSON progress and the messages come in through signals of the session.
int RunRecord(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Record measurement frames into a record file (tab-separated text, one line a frame).\n"
        "Counted by default: --count frames, one every --interval seconds (start to start).\n"
        "--continuous records until SIGINT, SIGTERM or SIGHUP; --triggered records the frames "
        "the sensor sends by itself on its trigger input until such a signal (or --count "
        "frames when given, 0: no limit), then ends the sensor's triggered sending.\n"
        "A new file gets the header; an existing file is refused unless --append (lines only) "
        "or --replace (a new file with the header takes its place once the header is written; "
        "a path that is no regular file is refused). A signal finishes the current line and ends "
        "with exit code 0; a link fault ends with exit code 1, every line written so far "
        "intact.\n"
        "With --json: {\"type\": \"progress\", \"frames\": N} after every frame and "
        "{\"type\": \"summary\", \"file\", \"frames\", \"lines\", \"unwritten\"} at the end "
        "(with --mqtt also \"published\", \"deliveredLate\" and \"notPublished\", the "
        "frames dropped).\n"
        "With --mqtt every frame is also published to the broker as a JSON object with the "
        "fields of measure --json (with \"seq\" and \"time\") and \"sensor\" (default: the "
        "PANEL ID); an unreachable broker at the start (or one whose certificate does not "
        "verify) is exit code 3, a lost one is reconnected, and frames dropped make the exit "
        "code 1.\n"
        "With --spc the drift alarm of each taught colour is printed on stderr as it begins "
        "and ends, with --json also as {\"type\": \"alarm\", \"colour\", \"state\", "
        "\"signals\", \"time\"} among the objects on stdout, and with --mqtt goes to "
        "PREFIX/SENSOR/alarm (see measure --help)."));
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("The record file."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("count"),
                      QStringLiteral("Frames to record (default 10; triggered: no limit unless "
                                     "given, 0 for none)."),
                      QStringLiteral("N"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("interval"),
                      QStringLiteral("Seconds from the start of one frame to the next, at least "
                                     "0.25 (default), at most 86400."),
                      QStringLiteral("S"), QStringLiteral("0.25")});
    parser.addOption(
        {QStringLiteral("continuous"), QStringLiteral("Record until SIGINT, SIGTERM or SIGHUP.")});
    parser.addOption({QStringLiteral("triggered"),
                      QStringLiteral("Record the frames the sensor sends on its trigger input.")});
    parser.addOption({QStringLiteral("panel-id"),
                      QStringLiteral("Sensor identification for the header's PANEL ID line."),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("append"),
                      QStringLiteral("Append lines to an existing file, without a header.")});
    parser.addOption({QStringLiteral("replace"),
                      QStringLiteral("Empty an existing file and write the header.")});
    AddMqttOptions(parser);
    AddSpcOptions(parser);
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    const std::optional<RecordOptions> options = ReadOptions(context, parser);
    if (!options)
        return kUsageError;
    // Refers into the optional above, which lives until the function returns.
    const RecordOptions& o = *options;
    const MqttChoice mqtt = MqttFromOptions(context, parser, o.panelId);
    if (!mqtt.ok)
        return kUsageError;
    const SpcChoice spc = SpcFromOptions(context, parser);
    if (!spc.ok)
        return kUsageError;
    // Looked up once and used again for the header further down. An existing file with --append
    // gets no header, while --append on a path that does not exist yet starts a new file with one.
    const bool exists = QFileInfo::exists(o.out);
    if (exists && !o.append && !o.replace) {
        context.PrintErr(
            QString::asprintf("%s exists; give --append or --replace.\n", qPrintable(o.out)));
        return kUsageError;
    }

    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    session.StopOnRequest(); // clears GoRunning: the recording's waits end at once
    // The broker is tried before the sensor, so an unreachable one ends the command with its own
    // exit code before a connection to the sensor is made.
    if (mqtt.settings && !StartPublishing(session, *mqtt.settings))
        return kBrokerUnreachable;
    // The || stops at the first failure, so StartSpc runs only on a session that is connected.
    if (!session.Connect(choice.settings) || !StartSpc(session, spc))
        return 1;
    if (!exists || o.replace) {
        if (const record::WriteResult header = record::StartRecordFile(o.out, o.panelId);
            !header.written) {
            context.PrintErr(record::HeaderNotWrittenStatus(o.out, header.reason));
            return 1;
        }
    }
    // Faults counted up to here, while connecting for example, are left out of the exit code: the
    // return at the end looks for a change from this number.
    const int faultsBefore = session.faults();

    session::Session& recording = session.session();
    Progress progress(context);
    // The frame is counted before the object is printed, so the first progress object says 1. The
    // count is kept in Progress for the terminal line, these objects and the summary alike.
    QObject::connect(&recording, &session::Session::frameRecorded, &recording, [&] {
        progress.Frame();
        if (context.json())
            context.PrintJson({{QStringLiteral("type"), QStringLiteral("progress")},
                               {QStringLiteral("frames"), progress.frames()}});
    });
    // The first line the file does not take, with the file and the reason.
    QObject::connect(&recording.statusLog(), &session::StatusLog::appended, &recording,
                     [&](const QString& text) {
                         // Must come before the text: the progress line ends without a newline,
                         // and the message would otherwise be printed onto its end.
                         progress.Interrupt();
                         context.PrintErr(text);
                     });
    session::RecordResult result;
    // A stop that came in while connecting skips the recording but not what follows, so publishing
    // is still finished and a --json reader still gets its summary object.
    if (session.stopRequested()) {
        // Stopped before the first frame: nothing more to do.
    } else if (o.triggered) {
        result = recording.RunTriggeredRecording(o.out, o.countGiven ? o.count : 0);
    } else {
        session::RecordRun run;
        run.file = o.out;
        // Rounded to whole milliseconds, 0.25 s to 250 and 0.3333 s to 333. Cutting off instead
        // would lose a millisecond whenever the product lands just below a whole number.
        run.interval = std::chrono::milliseconds(std::llround(o.interval * 1000.0));
        // 0 means no limit to the loop. With --continuous it replaces the count, which would
        // otherwise still hold the parser's default of 10 and end the recording there.
        run.count = o.continuous ? 0 : o.count;
        result = recording.RunRecordLoop(run);
    }
    progress.Finish();
    // Has to run before the summary is put together, because the summary reports its result as
    // notPublished. Without --mqtt the number stays 0 and has no effect on the exit code.
    const long long notPublished = mqtt.settings ? FinishPublishing(session) : 0;
    if (context.json()) {
        QJsonObject summary{{QStringLiteral("type"), QStringLiteral("summary")},
                            {QStringLiteral("file"), o.out},
                            {QStringLiteral("frames"), progress.frames()},
                            {QStringLiteral("lines"), result.lines},
                            {QStringLiteral("unwritten"), result.unwrittenLines}};
        if (mqtt.settings) {
            const session::FramePublishing& publishing = session.session().publishing();
            summary.insert(QStringLiteral("published"), publishing.published());
            summary.insert(QStringLiteral("deliveredLate"), publishing.deliveredLate());
            summary.insert(QStringLiteral("notPublished"), notPublished);
        }
        context.PrintJson(summary);
    }
    // Lines the file did not take end with 1 whatever the fault count says. The text names both
    // the lines lost and the lines written, and it is printed with --json as well.
    if (result.unwrittenLines > 0) {
        context.PrintErr(
            record::LinesNotWrittenText(result.unwrittenLines, result.lines, o.out, result.reason) +
            QLatin1Char('\n'));
        return 1;
    }
    // Either cause is enough for 1. Example: every line is in the file and no fault occurred, but
    // 2 frames were dropped on the way to the broker; the record is complete and the exit code is
    // still 1.
    return session.faults() != faultsBefore || notPublished > 0 ? 1 : 0;
}

} // namespace cli
