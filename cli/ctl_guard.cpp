// kalvoro3ctl guard: the sensor's set checked against its approved parameter
// file, once or every S seconds until stopped; drift reported per word,
// written back with --restore, each check's state published retained with
// --mqtt.
#include "cli/ctl_commands.h"
#include "cli/ctl_compare.h"
#include "cli/ctl_history.h"
#include "cli/ctl_json.h"
#include "cli/ctl_mqtt.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "cli/ctl_write_report.h"
#include "config/checked_write.h"
#include "config/eeprom_read.h"
#include "config/parameter_file.h"
#include "config/parameter_transfer.h"
#include "history/approved_set.h"
#include "publish/json_schema.h"
#include "publish/mqtt_publisher.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace cli {

namespace {

const char* kDescription =
    "Check the sensor's parameter set against its approved parameter file (approve FILE "
    "wrote FILE.sha256): a file whose bytes no longer match, or that has no sidecar, is "
    "refused. Each check prints the words that drifted ('NAME: sensor V, approved W') and "
    "a line 'TIME STATE': equal, drifted (K words), restored (with --restore: the approved set "
    "written back and read back equal; the set it replaced kept in the history) or fault: "
    "TEXT. With --mqtt each check's state goes retained to PREFIX/SENSOR/guard as "
    "{\"state\", \"words\", \"time\", \"file\"}. Without --once it checks every S seconds "
    "until SIGINT or SIGTERM. With --sensors FILE the file's {name} names each sensor's "
    "approved file.\n"
    "Exit code (of the last check): 0 equal, 1 drifted (also when restored), 2 usage error, "
    "3 fault (link, unreadable or tampered approved file, failed restore, unreachable "
    "broker).";

// Stands for restored as well as drifted, so a caller learns of drift even when it was put right
// in the same check.
constexpr int kDrifted = 1;
constexpr int kGuardFault = 3;

struct GuardOptions {
    QString file;
    com232::ComSettings settings;
    int memory = config::Memory::Ram;
    int set = 0;
    bool force = false;
    bool restore = false;
    HistoryChoice history;
};

// What one check found. The differences may be filled on a fault too: a restore that was refused
// or failed still lists words beside its text.
struct CheckResult {
    QString state; // equal, drifted, restored, fault
    std::vector<config::WordDifference> differences;
    QString text; // the fault
    // Any state other than equal and fault gives 1, so drifted and restored cannot be told apart
    // by the exit code, only by the printed state.
    int exitCode() const {
        if (state == QLatin1String("equal"))
            return 0;
        return state == QLatin1String("fault") ? kGuardFault : kDrifted;
    }
};

// Runs the checks of one sensor over one session. Check does the work through Run, which may call
// Restore, and then hands the result to Report, so a fault is printed and published the same way
// as an equal set. The connection is kept from one check to the next and dropped after a failed
// read or write, which makes the next check connect again.
class Guard {
public:
    Guard(CommandContext& context, const GuardOptions& options, bool verbose)
        : context_(context), options_(options), session_(context, verbose), verbose_(verbose) {}

    // The publisher stays owned by the caller and must outlive the last Check; while none is set,
    // results are printed but not published.
    void UsePublisher(publish::MqttPublisher* publisher) { publisher_ = publisher; }

    CheckResult Check() {
        CheckResult result = Run();
        Report(result);
        return result;
    }

    com232::Com232& link() { return session_.link(); }

    // The last state again, for a broker that came back.
    void Republish() {
        // The message is empty until the first check has been reported, so a broker that comes
        // back before that gets nothing. The message is sent unchanged, with the time of the check
        // that made it.
        if (publisher_ && !lastMessage_.isEmpty())
            publisher_->PublishAtLevel(QStringLiteral("guard"), lastMessage_);
    }

private:
    static CheckResult Fault(const QString& text) { return {QStringLiteral("fault"), {}, text}; }

    // Goes from the cheapest refusal to the dearest step: approval, reading the file, connecting,
    // reading the sensor, comparing, restoring. Each failure returns at once, so a file that is
    // not approved is refused before the sensor is contacted.
    CheckResult Run() {
        // Asked again at each check, so a file changed while the guard runs turns the next check
        // into a fault.
        const history::ApprovalStatus approval = history::CheckApproval(options_.file);
        if (!approval.ok())
            return Fault(approval.text);
        Compared approved;
        if (!ReadForComparison(context_, options_.file, options_.force, approved))
            return Fault(QStringLiteral("Cannot use %1.").arg(options_.file));
        // Still true from an earlier good check, in which case the session is used as it is. When
        // connecting fails it stays false, and the next check tries again.
        if (!connected_) {
            connected_ = session_.Connect(options_.settings);
            if (!connected_)
                return Fault(QStringLiteral("Cannot reach the sensor."));
        }
        // Counted before the read and compared after it: if the session's count moved meanwhile,
        // the values are not used even when the read itself reported success.
        const int faults = session_.faults();
        config::ConfigurationModel sensor;
        // Raised here because a check on a kept connection does not pass through Connect.
        session_.flags().LinkOk = true;
        if (options_.memory == config::Memory::Eeprom) {
            // The EEPROM through RAM, the RAM's sets written back afterwards.
            const config::EepromRead read = config::ReadEeprom(
                link(), options_.set, false, sensor, CtlWriteObserver(context_, verbose_));
            // An EEPROM read that worked but left RAM not restored is a fault too, as the sensor
            // may then be running with other values than before. The text depends on which half
            // failed.
            if (!read.read || !read.ramRestored || session_.faults() != faults) {
                connected_ = false;
                return Fault(read.read ? config::EepromReadText(read, false)
                                       : QStringLiteral("Cannot read the sensor's EEPROM."));
            }
        } else if (!config::ReadSet(link(), options_.set, sensor) || session_.faults() != faults) {
            connected_ = false; // connect again for the next check
            return Fault(QStringLiteral("Cannot read the sensor's set."));
        }
        // The sensor's set comes first and the approved one second; Report relies on this order
        // when it labels the two values of a word.
        CheckResult result{
            QStringLiteral("equal"), config::CompareConfigurations(sensor, approved.model), {}};
        // The file's out-of-range values are added before the test for empty, so a set that
        // differs in nothing else still counts as drifted. The sensor's side has no such list and
        // passes an empty one.
        config::AddValuesOutOfRange(result.differences, sensor, {}, approved.model,
                                    approved.outOfRange);
        if (result.differences.empty())
            return result;
        result.state = QStringLiteral("drifted");
        // Reached only with at least one difference. It changes the state to restored or fault;
        // without --restore the state stays drifted.
        if (options_.restore)
            Restore(sensor, result);
        return result;
    }

    // Writes the approved set back through the checked write (the spare
    // words as the sensor holds them, RAM read back, the EEPROM stored and
    // read back with --memory eeprom), the set it replaces kept in the history.
    void Restore(const config::ConfigurationModel& sensor, CheckResult& result) {
        // Starts as a copy of the sensor's set and then takes the file's items over it, so a word
        // the file does not supply is written back with the value the sensor already has.
        config::ConfigurationModel approved = sensor;
        config::SettingsFile object = config::Ini_New(0);
        config::Ini_ReadFromFile(object, options_.file);
        config::ReadParameterFileItems(object, approved);
        // A set read from another firmware goes back only with --force.
        const QString fileFirmware = config::ParameterFileFirmware(object).trimmed();
        const QString firmware = QString::fromLatin1(link().FirmwareVersion).trimmed();
        // With "A1" in the file and "A2" in the sensor the restore is refused, while a file that
        // names no firmware passes. Both texts are trimmed first, so padding blanks make no
        // difference.
        if (!fileFirmware.isEmpty() && fileFirmware != firmware && !options_.force) {
            // Fault builds a whole new result with an empty list, so the drift is copied first and
            // put back afterwards; otherwise the report would lose the words that drifted.
            const std::vector<config::WordDifference> drift = result.differences;
            result = Fault(QStringLiteral("%1 was read from firmware \"%2\", the sensor has "
                                          "\"%3\": not restored without --force.")
                               .arg(options_.file, fileFirmware, firmware));
            result.differences = drift;
            return;
        }
        history::WriteRecorder history =
            HistoryRecorder(session_, options_.history, options_.settings,
                            QStringLiteral("kalvoro3ctl guard --restore"));
        // The EEPROM's set is not what RAM holds: the write reads RAM itself.
        const config::WritePlan plan{options_.memory, options_.set};
        // The command's own observer goes inside the history's, so the write gets a single
        // observer and both take part.
        const config::WriteObserver observer =
            history.Observer(CtlWriteObserver(context_, verbose_));
        // With --memory ram the set just compared is also the one being replaced, so it is passed
        // along as the starting point.
        const config::CheckedWrite write =
            options_.memory == config::Memory::Eeprom
                ? config::WriteChecked(link(), approved, plan, observer)
                : config::WriteCheckedOver(link(), sensor, approved, plan, observer);
        // From here the differences are those of the write's outcome, not the drift that led to
        // it, and the report lists them under the fault.
        if (!write.outcome.succeeded()) {
            const std::vector<config::WordDifference> differences = write.outcome.differences;
            result = Fault(config::WriteOutcomeText(write.outcome));
            result.differences = differences;
            connected_ = false; // connect again for the next check
            return;
        }
        // The differences stay in the result, so the report shows which words had drifted and what
        // they held before the write.
        result.state = QStringLiteral("restored");
    }

    // Puts one result out in up to three places: the result output, stderr for a fault, and the
    // broker when there is a publisher.
    void Report(const CheckResult& result) {
        // Taken once, in UTC, so the printed line and the published message of a check carry the
        // same time.
        const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        QJsonArray words;
        for (const config::WordDifference& d : result.differences)
            words.append(config::DifferencePlace(d));
        if (context_.json()) {
            QJsonObject document = ComparisonJson(result.differences, QStringLiteral("sensor"),
                                                  QStringLiteral("approved"));
            document.insert(QStringLiteral("time"), time);
            document.insert(QStringLiteral("file"), options_.file);
            document.insert(QStringLiteral("memory"), MemoryName(options_.memory));
            document.insert(QStringLiteral("set"), options_.set);
            document.insert(QStringLiteral("state"), result.state);
            if (!result.text.isEmpty())
                document.insert(QStringLiteral("text"), result.text);
            context_.PrintJson(document);
        } else {
            // Two drifted words give two lines and then "TIME drifted (2 words)"; an equal set
            // gives just "TIME equal". A fault shows its text in place of the count, even when
            // words are listed above it.
            QString text;
            for (const config::WordDifference& d : result.differences)
                text += QStringLiteral("%1: sensor %2, approved %3\n")
                            .arg(config::DifferencePlace(d), config::DifferenceValue(d, true),
                                 config::DifferenceValue(d, false));
            text += time + QLatin1Char(' ') + result.state;
            if (result.state == QLatin1String("fault"))
                text += QStringLiteral(": ") + result.text;
            else if (!result.differences.empty())
                text += result.differences.size() == 1
                            ? QStringLiteral(" (1 word)")
                            : QStringLiteral(" (%1 words)").arg(result.differences.size());
            // Everything goes out in one flushed write, so a reader on a pipe sees each check when
            // it ends and not after the next ones.
            context_.WriteOut((text + QLatin1Char('\n')).toLocal8Bit());
        }
        // The fault goes to stderr as well as into the result line. With --json it is collected
        // there until the command ends, while the result object appears at once.
        if (result.state == QLatin1String("fault"))
            context_.PrintErr(result.text + QLatin1Char('\n'));
        if (publisher_) {
            // Holds the places of the words without their values, unlike the printed report. The
            // array is empty for an equal set, so a subscriber finds the same key in each state.
            QJsonObject message{{QStringLiteral("state"), result.state},
                                {QStringLiteral("words"), words},
                                {QStringLiteral("time"), time},
                                {QStringLiteral("file"), options_.file},
                                {publish::kJsonSchemaKey, publish::kJsonSchema}};
            if (!result.text.isEmpty())
                message.insert(QStringLiteral("text"), result.text);
            // Kept before it is sent, so Republish can repeat it when the connection returns.
            lastMessage_ = QJsonDocument(message).toJson(QJsonDocument::Compact);
            publisher_->PublishAtLevel(QStringLiteral("guard"), lastMessage_);
        }
    }

    CommandContext& context_;
    // Held by reference: the options must outlive the guard and be complete before the first
    // check.
    const GuardOptions& options_;
    CtlSession session_;
    bool verbose_;
    bool connected_ = false;
    publish::MqttPublisher* publisher_ = nullptr;
    QByteArray lastMessage_;
};

// Waits the interval, or less when a stop comes.
void WaitInterval(CommandContext& context, QObject& receiver, int ms) {
    // Waits in an event loop and not in a sleep, so that events of this thread, such as the
    // publisher's restored connection, are handled between checks.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto watch = context.stop().OnRequest(receiver, [&loop] { loop.quit(); });
    // Tested after the watch is set up, so a stop that came earlier is seen here and one that
    // comes later quits the loop. The test is needed because quitting a loop that does not run yet
    // has no effect on a later exec.
    if (context.stop().requested())
        return;
    timer.start(ms);
    loop.exec();
}

} // namespace

// Checks the command line first, then connects to the broker, and only then runs the checks, so a
// usage error or an unreachable broker ends the command before the sensor's set is read or
// written.
int RunGuard(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addOptions({
        {QStringLiteral("memory"), QStringLiteral("ram (default) or eeprom."),
         QStringLiteral("MEMORY"), QStringLiteral("ram")},
        {QStringLiteral("set"), QStringLiteral("Parameter set 0 (default) or 1."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("interval"),
         QStringLiteral("Seconds between two checks, 1 to 86400 (default 60)."),
         QStringLiteral("S"), QStringLiteral("60")},
        {QStringLiteral("once"), QStringLiteral("Check once and end.")},
        {QStringLiteral("restore"), QStringLiteral("Write the approved set back on drift.")},
        {QStringLiteral("force"),
         QStringLiteral("Use also an approved file of another type or version, or one with "
                        "unreadable items (these take their defaults); restore also one read "
                        "from a sensor of another firmware.")},
    });
    AddHistoryOptions(parser, false);
    AddMqttOptions(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Approved parameter file."));
    ConnectionChoice choice;
    // A value here means that the command is over, and it is the exit code to return.
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    if (parser.positionalArguments().size() != 1) {
        context.PrintErr(QStringLiteral("Name one approved parameter file.\n"));
        return kUsageError;
    }
    const QString memoryText = parser.value(QStringLiteral("memory"));
    if (memoryText != QLatin1String("ram") && memoryText != QLatin1String("eeprom")) {
        context.PrintErr(QStringLiteral("--memory takes ram or eeprom.\n"));
        return kUsageError;
    }
    bool intervalOk = false;
    // Text that is not a whole number, such as "1.5" or "60s", leaves intervalOk false and is
    // refused like a number out of range.
    const int interval = parser.value(QStringLiteral("interval")).toInt(&intervalOk);
    if (!intervalOk || interval < 1 || interval > 86400) {
        context.PrintErr(QStringLiteral("--interval takes seconds from 1 to 86400.\n"));
        return kUsageError;
    }
    GuardOptions options;
    options.set = ParameterSetOption(context, parser);
    if (options.set < 0)
        return kUsageError;
    options.file = parser.positionalArguments().front();
    options.settings = choice.settings;
    options.memory =
        memoryText == QLatin1String("eeprom") ? config::Memory::Eeprom : config::Memory::Ram;
    options.force = parser.isSet(QStringLiteral("force"));
    options.restore = parser.isSet(QStringLiteral("restore"));
    options.history = HistoryFromOptions(parser);
    const bool once = parser.isSet(QStringLiteral("once"));
    // The sensor's name in the history as in the topics: --sensors gives
    // each sensor's name with --sensor-name.
    const QString connection = com232::ConnectionText(options.settings);
    if (options.history.sensorName.isEmpty())
        options.history.sensorName = connection;
    // Without --mqtt the choice keeps its defaults: it passes the test below and has no settings,
    // so no publisher is made.
    MqttChoice mqtt;
    if (parser.isSet(QStringLiteral("mqtt")))
        mqtt = MqttFromOptions(context, parser, connection);
    if (!mqtt.ok)
        return kUsageError;

    // Declared before the publisher and so destroyed after it: the handler for a restored
    // connection refers to the guard and must not outlive it.
    Guard guard(context, options, parser.isSet(QStringLiteral("verbose")));
    std::unique_ptr<publish::MqttPublisher> publisher;
    if (mqtt.settings) {
        publisher = std::make_unique<publish::MqttPublisher>(*mqtt.settings);
        const QString reason = publisher->Connect(5s);
        if (!reason.isEmpty()) {
            context.PrintErr(QStringLiteral("Cannot connect to the MQTT broker %1: %2\n")
                                 .arg(publish::BrokerAddressText(*mqtt.settings), reason));
            return kBrokerUnreachable;
        }
        QObject::connect(publisher.get(), &publish::MqttPublisher::connectionRestored,
                         publisher.get(), [&guard] { guard.Republish(); });
        guard.UsePublisher(publisher.get());
    }
    // A run that repeats ends by a stop signal; with --once the loop ends by itself after one
    // check.
    if (!once)
        context.ListenForStopSignals();
    int code = 0;
    // The check comes before the test, so at least one runs even if a stop was requested earlier.
    // The code is overwritten each time: a fault followed by an equal check ends with 0.
    do {
        code = guard.Check().exitCode();
        // The interval runs from the end of a check: with 60 s and a check of 4 s, checks start 64
        // s apart. The longest, 86400 s, is 86400000 ms and fits an int.
        if (!once)
            WaitInterval(context, guard.link(), interval * 1000);
    } while (!once && !context.stop().requested());
    // Gives the last check's message up to 5 s to go out before the publisher is destroyed.
    if (publisher)
        publisher->Finish(5s);
    return code;
}

} // namespace cli
