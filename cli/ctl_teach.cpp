// kalvoro3ctl teach: teaches one row of a parameter set from captured frames,
// as the teach page and the mean-value teach panel do, for production lines
// without a screen. Only the teach table goes back to the sensor.
#include "cli/ctl_commands.h"
#include "cli/ctl_history.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "cli/ctl_write_report.h"
#include "config/checked_write.h"
#include "config/parameter_transfer.h"
#include "link/decimal_text.h"
#include "measure/go_loop.h"
#include "measure/measurement_frame.h"
#include "teach/teach_row.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace cli {

namespace {

constexpr int kMaxFrames = 100; // the mean-value teach panel's table holds 100 frames
constexpr int kTaughtWords = 5; // words 0 to 4 of a vector; GROUP, HOLD and spare stay

// This text is also the description of the output format: the labels, the order of the words and
// the JSON keys named here have to change together with the PrintWords calls and the JSON object
// in RunTeach.
const char* kDescription =
    "Teach one row of the teach table of parameter set --set from the sensor's own frames, "
    "without a screen.\n"
    "Reads the parameter block and the teach table of the set from RAM, captures --frames "
    "frames (1 to 100, the mean-value teach panel's limit) and computes their means and the "
    "largest distances from them. Without --cto-with/--ito-with the row gets the mean X, Y and "
    "INT (s, i, M) with the default tolerances of the set's evaluation, calculation and power "
    "mode, as TEACH DATA TO does; --tolerance-off keeps the row's tolerances. With "
    "--cto-with or --ito-with the row is taught as the mean-value teach panel does: each "
    "tolerance is 'value' (--cto/--ito), 'distance' (the largest distance), 'sum' (value + "
    "distance) or 'keep' (the row's own); a ring not named keeps the row's tolerance; in MIN "
    "DIST the colour tolerance is 40 whatever the choice. Only the teach table is written "
    "back (every other word as read, the parameter block untouched); --eeprom then stores RAM "
    "into the EEPROM.\n"
    "Prints three lines: 'means RED GREEN BLUE X Y INT' (s i M in the s/i/M modes), "
    "'distances D DI' (largest colour distance, largest intensity distance) and "
    "'row N W0 W1 W2 W3 W4' (the row's words as written: X Y CTO INT ITO in 2D, "
    "X Y INT TOL 1 in 3D).\n"
    "With --json one object once the row is written: means [6], distances [2], row, words "
    "[5], set, memory.";

// A whole number from minimum to maximum, or nothing (reported).
std::optional<int> NumberOption(CommandContext& context, const QCommandLineParser& parser,
                                const QString& name, int minimum, int maximum) {
    // The maximum goes to the parser as its limit and the minimum is compared below, so --frames 0
    // fails against the minimum of 1 and ends in the message. The cast to unsigned needs a maximum
    // that is not negative.
    const auto value = com232::DecimalNumber(parser.value(name), static_cast<unsigned>(maximum));
    if (value && static_cast<int>(*value) >= minimum)
        return static_cast<int>(*value);
    context.PrintErr(QString::asprintf("--%s takes a whole number from %d to %d.\n",
                                       qPrintable(name), minimum, maximum));
    return std::nullopt;
}

// One tolerance ring of the mean-value teach: its choice word and its VALUE
// option. A ring not named keeps the row's tolerance; the VALUE is given
// exactly when the choice uses it (value, sum).
std::optional<teach::ToleranceChoice> RingOption(CommandContext& context,
                                                 const QCommandLineParser& parser,
                                                 const QString& ring, const QString& value) {
    // The words are compared exactly, case included: 'Value' is refused like an unknown word.
    static const std::pair<const char*, teach::ToleranceSource> kWords[] = {
        {"value", teach::ToleranceSource::Value},
        {"distance", teach::ToleranceSource::Distance},
        {"sum", teach::ToleranceSource::Sum},
        {"keep", teach::ToleranceSource::Keep},
    };
    // Keep is the starting choice, so a ring that was not named passes through the same checks
    // below as one named with 'keep'.
    teach::ToleranceChoice choice{teach::ToleranceSource::Keep, 0};
    if (parser.isSet(ring)) {
        const QString word = parser.value(ring);
        const auto* found = std::find_if(std::begin(kWords), std::end(kWords), [&](const auto& w) {
            return word == QLatin1String(w.first);
        });
        if (found == std::end(kWords)) {
            context.PrintErr(
                QString::asprintf("--%s takes value, distance, sum or keep.\n", qPrintable(ring)));
            return std::nullopt;
        }
        choice.source = found->second;
    }
    const bool usesValue = choice.source == teach::ToleranceSource::Value ||
                           choice.source == teach::ToleranceSource::Sum;
    if (usesValue && !parser.isSet(value)) {
        context.PrintErr(QString::asprintf("--%s value and sum need --%s V.\n", qPrintable(ring),
                                           qPrintable(value)));
        return std::nullopt;
    }
    // Also catches a VALUE without its ring: --cto 50 alone leaves the source at Keep, which does
    // not use the 50, and the command ends here instead of dropping the number silently.
    if (!usesValue && parser.isSet(value)) {
        context.PrintErr(QString::asprintf("--%s goes only with --%s value or sum.\n",
                                           qPrintable(value), qPrintable(ring)));
        return std::nullopt;
    }
    if (usesValue) {
        // The range of 0 to 65535 is what lets the cast to a 16-bit word below keep the number
        // unchanged.
        const auto number = NumberOption(context, parser, value, 0, 65535);
        if (!number)
            return std::nullopt;
        choice.value = static_cast<std::uint16_t>(*number);
    }
    return choice;
}

// The options after their checks. RunTeach reads colour and intensity when meanTeach is set;
// otherwise both hold Keep and toleranceOff decides about the tolerances.
struct TeachRequest {
    int row = 0;
    int frames = 1;
    int set = 0;
    bool eeprom = false;
    bool meanTeach = false; // the rings were named
    bool toleranceOff = false;
    teach::ToleranceChoice colour, intensity;
};

// Gives a complete request, or nothing once a message has been printed. RunTeach calls it before
// it connects, so a usage error ends the command without any traffic to the sensor.
std::optional<TeachRequest> RequestFromOptions(CommandContext& context,
                                               const QCommandLineParser& parser) {
    TeachRequest request;
    if (!parser.positionalArguments().isEmpty()) {
        context.PrintErr(QString::asprintf("Unexpected argument '%s'.\n",
                                           qPrintable(parser.positionalArguments().front())));
        return std::nullopt;
    }
    // The row has no default, unlike --frames and --set, because it names the row that gets
    // overwritten.
    if (!parser.isSet(QStringLiteral("row"))) {
        context.PrintErr(QStringLiteral("Name the row to teach with --row N.\n"));
        return std::nullopt;
    }
    // All three numbers are read before any is tested, so a command line with several bad ones
    // gets a message for each in the same run.
    const auto row = NumberOption(context, parser, QStringLiteral("row"), 0, teach::kLastTeachRow);
    const auto frames = NumberOption(context, parser, QStringLiteral("frames"), 1, kMaxFrames);
    const auto set = NumberOption(context, parser, QStringLiteral("set"), 0, 1);
    if (!row || !frames || !set)
        return std::nullopt;
    request.row = *row;
    request.frames = *frames;
    request.set = *set;
    request.eeprom = parser.isSet(QStringLiteral("eeprom"));
    request.toleranceOff = parser.isSet(QStringLiteral("tolerance-off"));
    // One ring is enough to choose the mean-value teach; the other then stays at Keep. With
    // --cto-with sum --cto 20 alone, the intensity tolerance is kept.
    request.meanTeach =
        parser.isSet(QStringLiteral("cto-with")) || parser.isSet(QStringLiteral("ito-with"));
    if (request.meanTeach && request.toleranceOff) {
        context.PrintErr(
            QStringLiteral("--tolerance-off goes without --cto-with and --ito-with, which "
                           "choose the tolerances themselves.\n"));
        return std::nullopt;
    }
    // Called even when no ring was named, since RingOption is also what refuses a --cto or --ito
    // that stands alone.
    const auto colour =
        RingOption(context, parser, QStringLiteral("cto-with"), QStringLiteral("cto"));
    if (!colour)
        return std::nullopt;
    const auto intensity =
        RingOption(context, parser, QStringLiteral("ito-with"), QStringLiteral("ito"));
    if (!intensity)
        return std::nullopt;
    request.colour = *colour;
    request.intensity = *intensity;
    return request;
}

// Captures count frames with the GO loop; fewer after a link fault.
std::vector<teach::CapturedFrame> CaptureFrames(com232::Com232& link, com232::SharedFlags& flags,
                                                int count) {
    std::vector<teach::CapturedFrame> frames;
    frames.reserve(static_cast<std::size_t>(count));
    measure::GoLoopHooks hooks;
    // Runs once for each frame the GO loop delivers and ends the loop by clearing GoRunning. With
    // a count of 3 the third frame makes the size 3 and clears the flag. The references captured
    // here stay valid because GoLoop is called before this function returns.
    hooks.FrameReceived = [&](const measure::MeasurementFrame& frame) {
        frames.push_back({frame.red, frame.green, frame.blue, frame.x, frame.y, frame.intensity});
        if (static_cast<int>(frames.size()) >= count)
            flags.GoRunning = false;
    };
    measure::GoLoop(link, hooks);
    return frames;
}

// Writes the label and the words as decimal numbers, each after one space: "distances" with 12 and
// 7 gives "distances 12 7". The line goes out in a single WriteOut call.
void PrintWords(CommandContext& context, const char* label, const std::uint16_t* words,
                std::size_t count) {
    QByteArray line(label);
    for (std::size_t i = 0; i < count; ++i)
        line += ' ' + QByteArray::number(words[i]);
    context.WriteOut(line + '\n');
}

QJsonArray WordsJson(const std::uint16_t* words, std::size_t count) {
    QJsonArray array;
    for (std::size_t i = 0; i < count; ++i)
        array.append(words[i]);
    return array;
}

} // namespace

// Runs in a fixed order: check the options, connect, read the set, capture, compute, change one
// row in memory, write the table. A failure up to the capture returns before anything is sent to
// be stored. Bad options give kUsageError; later failures give kFault.
int RunTeach(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addOptions({
        {QStringLiteral("row"), QStringLiteral("Teach row 0 to 30."), QStringLiteral("N")},
        {QStringLiteral("frames"), QStringLiteral("Frames to capture, 1 (default) to 100."),
         QStringLiteral("K"), QStringLiteral("1")},
        {QStringLiteral("set"), QStringLiteral("Parameter set 0 (default) or 1."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("eeprom"), QStringLiteral("Store RAM into the EEPROM afterwards.")},
        {QStringLiteral("cto-with"),
         QStringLiteral("Colour tolerance (CTO, siTO or TOL): value, distance, sum or keep."),
         QStringLiteral("CHOICE")},
        {QStringLiteral("cto"), QStringLiteral("VALUE CTO, 0 to 65535 (with value or sum)."),
         QStringLiteral("V")},
        {QStringLiteral("ito-with"),
         QStringLiteral("Intensity tolerance (ITO or MTO; 2D only): value, distance, sum or keep."),
         QStringLiteral("CHOICE")},
        {QStringLiteral("ito"), QStringLiteral("VALUE ITO, 0 to 65535 (with value or sum)."),
         QStringLiteral("V")},
        {QStringLiteral("tolerance-off"),
         QStringLiteral("Keep the row's tolerances (without --cto-with/--ito-with).")},
    });
    AddHistoryOptions(parser, true);
    ConnectionChoice choice;
    // A value here is the exit code of a command that ends already; without one, choice holds the
    // connection that Connect and the history use below.
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    const auto request = RequestFromOptions(context, parser);
    if (!request)
        return kUsageError;

    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    auto& link = session.link();
    config::ConfigurationModel model;
    session.flags().LinkOk = true;
    // The set is read from RAM even with --eeprom. This read supplies the other rows of the table,
    // the words of the row that are not taught, and the modes used for the calculation.
    if (config::Get(link, model, config::Memory::Ram, request->set, {}) != 1)
        return kFault;
    // The copy has to be taken before the row is changed: WriteCheckedOver gets it as the earlier
    // state beside the changed model.
    const config::ConfigurationModel before = model;

    const auto frames = CaptureFrames(link, session.flags(), request->frames);
    // ComputeMeanValues is told the requested count, not the size of the vector, so a shorter
    // capture must not get past this line: with 10 asked and 7 received it would be given a count
    // beyond the data.
    if (static_cast<int>(frames.size()) != request->frames)
        return kFault; // the link fault is reported; nothing was written
    const teach::TeachModes modes{model.word(config::Word::EvaluationMode),
                                  model.word(config::Word::CalculationMode),
                                  model.word(config::Word::PowerMode)};
    const teach::MeanValues mean =
        teach::ComputeMeanValues(frames.data(), request->frames, modes.calculationMode);
    const std::uint16_t distances[] = {mean.maxDistance, mean.maxIntensityDistance};
    // The text lines come out before the write and so appear even when the write fails. In JSON
    // mode the same values wait for the one object printed after a successful write.
    if (!context.json()) {
        PrintWords(context, "means", mean.means.data(), mean.means.size());
        PrintWords(context, "distances", distances, 2);
    }

    // A reference into the model, so that copying the row back below changes the table that is
    // written. The index is in range because --row was limited to kLastTeachRow.
    auto& vector = model.table[static_cast<std::size_t>(request->row)];
    teach::GridRow row{};
    // The row starts with its present words, so that 'keep' and --tolerance-off find the
    // tolerances to keep. The whole of row is copied back afterwards, so its length has to match
    // kTaughtWords; a longer one would put zeros over words that are to stay.
    std::copy_n(vector.begin(), kTaughtWords, row.begin());
    // The mean-value teach needs the largest distances too and gets the whole result; the plain
    // teach takes just X, Y and INT, at indexes 3 to 5 after red, green and blue.
    if (request->meanTeach)
        teach::TeachMeanToRow(row, mean, modes, request->colour, request->intensity);
    else
        teach::TeachValuesToRow(row, mean.means[3], mean.means[4], mean.means[5], modes,
                                request->toleranceOff);
    std::copy(row.begin(), row.end(), vector.begin());

    const int memory = request->eeprom ? config::Memory::Eeprom : config::Memory::Ram;
    // The last point where a stop request leaves the sensor's table untouched. From here on, the
    // observer passed to the write answers for stop requests.
    if (session.StoppedBeforeStep(
            QStringLiteral("the teach table was not sent; the sensor keeps its table.")))
        return kFault;
    history::WriteRecorder history = HistoryRecorder(
        session, HistoryFromOptions(parser), choice.settings, QStringLiteral("kalvoro3ctl teach"));
    // In the plan, false leaves the parameter block out and true includes the teach table.
    const config::CheckedWrite write = config::WriteCheckedOver(
        link, before, model, {memory, request->set, false, true},
        history.Observer(CtlWriteObserver(context, parser.isSet(QStringLiteral("verbose")))));
    // No rollback is made here, hence the nullopt: after a failure the report says whether the
    // sensor still holds the earlier set or a mix.
    if (!write.outcome.succeeded()) {
        ReportFailedWrite(context, write.outcome, std::nullopt);
        return kFault;
    }
    if (context.json()) {
        context.PrintJson(
            {{QStringLiteral("means"), WordsJson(mean.means.data(), mean.means.size())},
             {QStringLiteral("distances"), WordsJson(distances, 2)},
             {QStringLiteral("row"), request->row},
             {QStringLiteral("words"), WordsJson(row.data(), row.size())},
             {QStringLiteral("set"), request->set},
             {QStringLiteral("memory"), MemoryName(memory)}});
    } else {
        const QByteArray label = "row " + QByteArray::number(request->row);
        PrintWords(context, label.constData(), row.data(), row.size());
    }
    // A fault the session has counted turns the exit code into kFault even though the row was
    // written and printed.
    return session.faults() == 0 ? 0 : kFault;
}

} // namespace cli
