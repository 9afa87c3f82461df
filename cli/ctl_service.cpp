// kalvoro3ctl cycletime, hwinfo, cf, offsets and calibrate: the service
// functions of the calibration, offset and service pages, headless, through
// the same cores.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"

#include "config/parameter_model.h"
#include "link/decimal_text.h"
#include "sensor/sensor_facts.h"
#include "service/calibration.h"
#include "service/cycle_time.h"
#include "service/hardware_info.h"
#include "service/service_orders.h"
#include "toolkit/dialogs.h"

#include <QCommandLineParser>
#include <cstdio>
#include <optional>

namespace cli {

namespace {

void Print(CommandContext& context, const QString& text) {
    context.WriteOut(text.toLocal8Bit());
}

// Gives the values in the order --send takes them, so a printed triple can be typed back as
// arguments: {100, 200, 300} becomes "100 200 300". Chaining arg() works here because a formatted
// number holds no % that a later arg() could replace.
QString TripleText(const service::Triple& values) {
    return QStringLiteral("%1 %2 %3").arg(values[0]).arg(values[1]).arg(values[2]);
}

// A decimal number from 0 to maximum, or nothing.
std::optional<std::uint16_t> Number(const QString& text, unsigned maximum) {
    // The range check happens in DecimalNumber, on the wider value, before the cast below.
    const auto value = com232::DecimalNumber(text, maximum);
    if (!value)
        return std::nullopt;
    // The cast loses nothing as long as maximum is at most 65535. A caller passing more would get
    // values cut to their low 16 bits.
    return static_cast<std::uint16_t>(*value);
}

// The three positional values of --send, each from 0 to maximum; reported
// and nothing when they are not exactly three such numbers.
std::optional<service::Triple> SendValues(CommandContext& context, const QCommandLineParser& parser,
                                          unsigned maximum) {
    const QStringList values = parser.positionalArguments();
    service::Triple triple{};
    // The count is tested first, so with one, two or four arguments the loop does not run and
    // values[i] stays in range.
    bool good = values.size() == 3;
    for (qsizetype i = 0; good && i < 3; ++i) {
        const auto value = Number(values[i], maximum);
        // The first bad value ends the loop, and the triple filled so far is dropped. With a
        // maximum of 4096, "100 5000 200" stops at 5000 and the third value is not looked at.
        good = value.has_value();
        if (good)
            triple[static_cast<std::size_t>(i)] = *value;
    }
    if (!good) {
        context.PrintErr(
            QString::asprintf("--send takes three values R G B from 0 to %u.\n", maximum));
        return std::nullopt;
    }
    return triple;
}

// --send is a plain flag and the three numbers are positional arguments. The parser therefore
// accepts numbers without --send too, and RunTripleCommand has to refuse them itself.
void AddSendOption(QCommandLineParser& parser, const QString& what) {
    parser.addOption({QStringLiteral("send"), QStringLiteral("Send the three ") + what +
                                                  QStringLiteral(" R G B given as arguments.")});
    parser.addPositionalArgument(QStringLiteral("R G B"), QStringLiteral("Values to send."));
}

// Exit code 0 when the operation worked and no fault was reported.
int Finish(CtlSession& session, int result) {
    // Both conditions count: a step that returned 1 still ends in kFault when the session counted
    // a fault on the way. Callers without a step result of their own pass 1, which leaves the
    // decision to the fault count.
    return result == 1 && session.faults() == 0 ? 0 : kFault;
}

// The file popup answers with the --out path; messages go to stderr.
class OutFileDialogs : public toolkit::Dialogs {
public:
    OutFileDialogs(CommandContext& context, QString out)
        : context_(context), out_(std::move(out)) {}
    void Message(const QString& title, const QString& text) override {
        context_.PrintErr(title + QLatin1Char('\n') + text + QLatin1Char('\n'));
    }
    // Nobody is there to ask, so every question gets the same answer, 0, without being shown.
    int Confirm(const QString&, const QString&) override { return 0; }
    std::optional<QString> Prompt(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    // Titles, filters and the mode are ignored: whatever file the core asks for, it gets the --out
    // path. RunHwInfo has refused an empty path before this object exists.
    toolkit::FileChoice SelectFile(const QString&, const QString&, const QString&, const QString&,
                                   toolkit::FileMode) override {
        return {2, out_};
    }

private:
    // Held by reference, so the context must outlive the dialogs; RunHwInfo keeps them as a local
    // of the call that was handed the context.
    CommandContext& context_;
    QString out_;
};

} // namespace

// Connects, reads the two counters once and works out both figures from them on the PC. Output
// comes before the check of the counts, so a reading without a valid cycle time still shows its
// counters and then ends in kFault.
int RunCycleTime(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Read the sensor's cycle counters (order 105) and print the cycle time "
                       "and the scan frequency. Leave the sensor alone for 8 seconds first."));
    ConnectionChoice choice;
    // A value here means the command ends now with that exit code; otherwise choice holds the
    // connection to use.
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    service::CycleCounters counters;
    // The service functions used in these commands return 1 for success, so the test is against 1
    // and not against zero.
    if (service::ReadCycleCounters(session.link(), counters) != 1)
        return kFault;
    const service::CycleTime reading = service::CycleTimeFromCounts(counters);
    // The JSON numbers are made from the formatted texts, so both outputs carry the same rounding.
    // The counters are cast to qint64 because QJsonValue has no constructor for unsigned types.
    if (context.json())
        context.PrintJson(
            {{QStringLiteral("cycleTimeMs"), reading.cycleTimeText().toDouble()},
             {QStringLiteral("scanFrequencyHz"), reading.scanFrequencyText().toDouble()},
             {QStringLiteral("counterA"), static_cast<qint64>(counters.a)},
             {QStringLiteral("counterB"), static_cast<qint64>(counters.b)}});
    else
        Print(context, QStringLiteral("cycle time %1 ms\nscan frequency %2 Hz\n")
                           .arg(reading.cycleTimeText(), reading.scanFrequencyText()));
    if (reading.countsInvalid) {
        context.PrintErr(QStringLiteral("The counters A %1 and B %2 give no cycle time.\n")
                             .arg(counters.a)
                             .arg(counters.b));
        return kFault;
    }
    return Finish(session, 1);
}

// The export itself runs in ExportHardwareInfo. This function supplies what the desktop's pages
// would: the file path through OutFileDialogs, and the reads, contents and status lines through
// hooks.
int RunHwInfo(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Write the hardware-information file as the desktop program does: the "
                       "parameter set read from RAM, factors and offsets (order 102) and the "
                       "hardware record (order 194). A failed read leaves no file."));
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("File to write."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("access-value"),
                      QStringLiteral("Argument of order 194 (default: the installation "
                                     "default, %1).")
                          .arg(service::DefaultAccessValue()),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("set"), QStringLiteral("Parameter set 0 (default) or 1."),
                      QStringLiteral("N"), QStringLiteral("0")});
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    const QString out = parser.value(QStringLiteral("out"));
    const QString setText = parser.value(QStringLiteral("set"));
    // Starts with the default and is replaced only when the option is given, so an empty optional
    // below means a bad --access-value, not a missing one.
    std::optional<std::uint16_t> access = service::DefaultAccessValue();
    if (parser.isSet(QStringLiteral("access-value")))
        access = Number(parser.value(QStringLiteral("access-value")), 0xFFFF);
    // Everything is checked before the link is opened, so a usage error does not touch the sensor.
    // --set is compared as text: "01" is refused, and the toInt() below can only give 0 or 1.
    if (out.isEmpty() || !access ||
        (setText != QLatin1String("0") && setText != QLatin1String("1"))) {
        context.PrintErr(
            QStringLiteral("hwinfo needs --out FILE; --set takes 0 or 1, --access-value 0 to "
                           "65535.\n"));
        return kUsageError;
    }

    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    // The hooks capture this model, the source and the calibration words by reference, so these
    // must stay alive until ExportHardwareInfo has returned.
    config::ConfigurationModel model;
    int memoryTarget = config::Memory::Ram;
    const int set = setText.toInt();
    service::ParameterSource source{memoryTarget, set, {}};
    service::CalibrationWords calibration;
    service::HardwareExportHooks hooks;
    hooks.ReadParameters = [&] {
        return service::ReadParametersFromRam(session.link(), model, source);
    };
    hooks.ReadCalibration = [&] { return service::GetCalibration(session.link(), calibration); };
    // Copies what the two read hooks have left in model and calibration. It reads nothing itself,
    // so it gives the sensor's data only when called after both of them.
    hooks.Contents = [&] {
        service::HardwareInfoContents contents;
        contents.factors = calibration.factors;
        contents.offsets = calibration.offsets;
        contents.model = model;
        return contents;
    };
    // The status lines are progress, printed with -v; the one of a file that
    // could not be written (with the path and the reason) is printed always.
    QString lastStatus;
    hooks.AppendStatus = [&](const QString& text) {
        // Kept even when it is printed at once; without -v this is the only place the reason of a
        // failed write remains.
        lastStatus = text;
        if (parser.isSet(QStringLiteral("verbose")))
            context.PrintErr(text);
    };
    OutFileDialogs dialogs(context, out);
    // The export gets its own copy of the path, and out stays as given for the JSON object below.
    QString remembered = out;
    const service::ExportResult result =
        service::ExportHardwareInfo(session.link(), dialogs, *access, remembered, hooks);
    // Printed only for a saved file, because calibration may be unread or half read after any
    // other result.
    if (context.json() && result == service::ExportResult::Saved)
        context.PrintJson({{QStringLiteral("file"), out},
                           {QStringLiteral("set"), set},
                           {QStringLiteral("accessValue"), *access},
                           {QStringLiteral("factors"), TripleJson(calibration.factors)},
                           {QStringLiteral("offsets"), TripleJson(calibration.offsets)}});
    // With -v the hook has already printed this line; the test keeps it from appearing twice.
    if (result == service::ExportResult::WriteFailed && !parser.isSet(QStringLiteral("verbose")))
        context.PrintErr(lastStatus);
    // Finish knows only 1 as success, so every result other than Saved becomes -1 and gives
    // kFault.
    return Finish(session, result == service::ExportResult::Saved ? 1 : -1);
}

namespace {

// cf and offsets: one of the two triples of order 101 and 102.
struct TripleCommand {
    QString description;
    QString name;           // "factors" or "offsets": option help and printed line
    unsigned maximum;       // largest value --send takes
    std::uint16_t argument; // of order 101
    bool detectable;        // takes --detect (order 100 first)
};

// Serves cf and offsets in one of three ways: send a triple and end, detect and then read, or only
// read. The read fetches both triples and the command's argument picks the one shown.
int RunTripleCommand(CommandContext& context, const QStringList& arguments,
                     const TripleCommand& command) {
    QCommandLineParser parser;
    parser.setApplicationDescription(command.description);
    // Declared only where it applies, so for cf the parser treats --detect as an unknown option.
    if (command.detectable)
        parser.addOption({QStringLiteral("detect"),
                          QStringLiteral("Detect the offsets; the receiver must be covered.")});
    AddSendOption(parser, command.name);
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    const bool send = parser.isSet(QStringLiteral("send"));
    // detectable is tested first because QCommandLineParser warns when isSet() is asked about an
    // option that was not declared.
    const bool detect = command.detectable && parser.isSet(QStringLiteral("detect"));
    std::optional<service::Triple> values;
    if (send && detect) {
        context.PrintErr(QStringLiteral("Use either --detect or --send.\n"));
        return kUsageError;
    }
    // The assignment inside the condition is intended: SendValues has already reported bad input,
    // and past this line values is filled whenever send is true.
    if (send && !(values = SendValues(context, parser, command.maximum)))
        return kUsageError;
    // Without this, "cf 100 200 300" would read and print the sensor's factors as if the numbers
    // had been accepted.
    if (!send && !parser.positionalArguments().isEmpty()) {
        context.PrintErr(QStringLiteral("Values are sent only with --send.\n"));
        return kUsageError;
    }
    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    if (send) {
        const int sent = service::SendCalibrationTriple(session.link(), command.argument, *values);
        session.TellStopDuringStep(QStringLiteral("send"), sent == 1);
        // Shows the values given on the command line; they are not read back from the sensor. Text
        // mode prints no result line for a send.
        if (context.json() && sent == 1)
            context.PrintJson(
                {{command.name, TripleJson(*values)}, {QStringLiteral("sent"), true}});
        return Finish(session, sent);
    }
    // Detection comes before the read so that the offsets printed are the new ones. When it fails
    // the command ends here, and the old offsets are not shown as a result.
    if (detect && service::DetectOffsets(session.link()) != 1)
        return kFault;
    service::CalibrationWords words;
    if (service::GetCalibration(session.link(), words) != 1)
        return kFault;
    // A reference into words, which therefore has to live until the triple is printed.
    const service::Triple& shown =
        command.argument == service::kFactorsArgument ? words.factors : words.offsets;
    if (context.json())
        context.PrintJson({{command.name, TripleJson(shown)}});
    else
        Print(context, command.name + QLatin1Char(' ') + TripleText(shown) + QLatin1Char('\n'));
    return Finish(session, 1);
}

} // namespace

int RunCf(CommandContext& context, const QStringList& arguments) {
    return RunTripleCommand(
        context, arguments,
        {QStringLiteral("Print the calibration factors (order 102) or send three factors from 0 "
                        "to 4096 to the sensor's EEPROM (order 101). A plausibility notice of "
                        "the sensor is printed and gives exit code 1."),
         QStringLiteral("factors"), sensor::kMaxFactor, service::kFactorsArgument, false});
}

int RunOffsets(CommandContext& context, const QStringList& arguments) {
    return RunTripleCommand(
        context, arguments,
        {QStringLiteral("Print the offsets (order 102), let the sensor detect them with its "
                        "receiver covered (--detect: order 100, then order 102), or send three "
                        "offsets to its EEPROM (order 101 argument 1)."),
         QStringLiteral("offsets"), 0xFFFF, service::kOffsetsArgument, true});
}

// Measures the averages, computes the factors on the PC, checks them and, only with --send and
// both checks passed, writes them to the sensor. Text lines appear step by step, while the JSON
// object is held back and grows until the outcome is known.
int RunCalibrate(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("White-light calibration on the PC: 100 frames on a white target, the "
                       "averages of the raw values and of their spread, and the factors that "
                       "bring each channel to the set value. --send sends them when both "
                       "checks pass; a failed check gives exit code 1."));
    parser.addOption({QStringLiteral("set-value"),
                      QStringLiteral("Calibrated value every channel is to reach."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("max-delta"),
                      QStringLiteral("Largest average spread of the raw values accepted."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("send"),
                      QStringLiteral("Send the factors to the sensor's EEPROM when both checks "
                                     "pass.")});
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    // Neither option has a default: both limits are the user's decision, and the command ends
    // before connecting when one is not a usable number.
    const auto setValue = Number(parser.value(QStringLiteral("set-value")), 0xFFFF);
    const auto maxDelta = Number(parser.value(QStringLiteral("max-delta")), 0xFFFF);
    if (!setValue || !maxDelta) {
        context.PrintErr(
            QStringLiteral("calibrate needs --set-value N and --max-delta N (0 to 65535).\n"));
        return kUsageError;
    }
    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    service::RawAverages averages;
    if (service::MeasureRawAverages(session.link(), {}, averages) != 1)
        return kFault;
    const service::FactorResult result = service::ComputeFactors(averages, *setValue, *maxDelta);
    const bool passed = result.check == service::CalibrationCheck::Passed;
    // Already includes the check, so from here on send alone decides whether the EEPROM is
    // written.
    const bool send = passed && parser.isSet(QStringLiteral("send"));
    // JSON: one object with what the text lines show, once the outcome is known.
    QJsonObject calibration{
        {QStringLiteral("averages"), TripleJson({averages.red, averages.green, averages.blue})},
        {QStringLiteral("delta"), averages.delta},
        {QStringLiteral("passed"), passed}};
    // Comes before the check is judged, so a failed calibration still shows the measured averages
    // and spread.
    if (!context.json())
        Print(context, QStringLiteral("averages %1 %2 %3\ndelta %4\n")
                           .arg(averages.red)
                           .arg(averages.green)
                           .arg(averages.blue)
                           .arg(averages.delta));
    if (!passed) {
        // This object has "passed": false and neither factors nor sent, since the factors are
        // added only at the end.
        if (context.json())
            context.PrintJson(calibration);
        const service::CalibrationMessage message = service::MessageFor(result.check);
        context.PrintErr(QString::fromLatin1(message.title) + QLatin1Char('\n') +
                         QString::fromLatin1(message.text) + QLatin1Char('\n'));
        return kFault;
    }
    if (!context.json())
        Print(context, QStringLiteral("factors %1\n").arg(TripleText(result.factors)));
    // The last point where a stop can keep the EEPROM unchanged, so it is asked right before the
    // send, and only when there is one. In text mode the averages and factors are already printed
    // by then; in JSON mode no object follows.
    if (send && session.StoppedBeforeStep(QStringLiteral(
                    "the factors were not sent; the sensor keeps its calibration factors.")))
        return kFault;
    // Without --send nothing can fail here, so 1 stands for success and the lines below treat both
    // cases alike.
    const int sent = send ? service::SendCalibrationTriple(
                                session.link(), service::kFactorsArgument, result.factors)
                          : 1;
    if (send)
        session.TellStopDuringStep(QStringLiteral("send of the factors"), sent == 1);
    if (context.json() && sent == 1) {
        calibration.insert(QStringLiteral("factors"), TripleJson(result.factors));
        // Reaching this line needs sent == 1, so true means the factors were sent successfully and
        // false means --send was not given. After a failed send no object is printed.
        calibration.insert(QStringLiteral("sent"), send);
        context.PrintJson(calibration);
    }
    return Finish(session, sent);
}

} // namespace cli
