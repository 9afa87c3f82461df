// kalvoro3ctl serve: GO on one sensor (--tcp, --serial) or on every sensor of
// a sensors file (--sensors, each on a thread of its own), and the latest
// frame of each served as Modbus TCP input registers (publish/modbus_*) on
// the one address --modbus names, until SIGINT or SIGTERM. A sensor that
// cannot be reached or is lost is tried again, its registers telling the
// fault meanwhile.
#include "cli/ctl_commands.h"
#include "cli/ctl_mqtt.h"
#include "cli/ctl_options.h"
#include "cli/ctl_sensors.h"
#include "cli/ctl_sensors_file.h"
#include "cli/ctl_sensors_report.h"
#include "cli/ctl_sensors_stream.h"
#include "cli/ctl_sensors_threads.h"
#include "cli/ctl_session.h"

#include "link/connection_options.h"
#include "publish/modbus_server.h"
#include "record/recording.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

#include <algorithm>
#include <array>
#include <mutex>

namespace cli {

namespace {

constexpr int kListenFailed = 3;
// The waits before a sensor that failed is tried again; the last repeats.
constexpr std::array<int, 4> kRetryMs{1000, 2000, 5000, 10000};

struct ServeOptions {
    QString host;
    quint16 port = 0;
    int intervalMs = 0;
    bool verbose = false;
    std::optional<publish::MqttSettings> mqtt;
};

// One sensor served as one unit.
struct ServedSensor {
    int unit = 1;
    QString name;       // empty for the single sensor of --tcp or --serial
    QString connection; // as the sensors file or the options write it
    com232::ComSettings settings;
};

// Waits ms or until the stop comes; false when it came.
bool WaitUnlessStopped(CommandContext& context, int ms) {
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    const auto watch = context.stop().OnRequest(wait, [&wait] { wait.quit(); });
    if (!context.stop().requested())
        wait.exec();
    return !context.stop().requested();
}

// GO on the sensor into its unit until the stop; after a failed connect or a
// lost link it tries again. 0 when no fault came, 1 after one, 3 when the
// MQTT broker could not be reached at the start.
int ServeSensor(CommandContext& context, const ServedSensor& sensor,
                publish::ModbusRegisterBank& bank, const ServeOptions& options) {
    CtlSession session(context, options.verbose);
    session.StopOnRequest();
    // Nothing to finish: a stop cuts the link, and a wait on the sensor ends.
    const auto cut =
        context.stop().OnRequest(session.link(), [&context] { context.stop().Abandon(); });
    if (options.mqtt && !StartPublishing(session, *options.mqtt))
        return kBrokerUnreachable;
    session::Session& measurement = session.session();
    auto& flags = session.flags();
    long long frames = 0;
    QObject::connect(&measurement, &session::Session::frameTaken, &measurement,
                     [&](const measure::MeasurementFrame& frame) {
                         ++frames;
                         bank.TakeFrame(sensor.unit, frame);
                         if (options.intervalMs > 0)
                             record::PauseWhileRunning(
                                 flags, std::chrono::milliseconds(options.intervalMs));
                     });
    QObject::connect(&session.link(), &com232::Com232::linkErrorReported, &session.link(),
                     [&bank, &sensor](const QString&) { bank.TakeFault(sensor.unit); });
    bool faulted = false;
    std::size_t retry = 0;
    while (!session.stopRequested()) {
        const long long before = frames;
        if (session.Connect(sensor.settings))
            measurement.RunGoLoop();
        // A sensor that was live again is tried again soon after its next fault.
        if (frames > before)
            retry = 0;
        if (session.stopRequested())
            break;
        bank.TakeFault(sensor.unit);
        faulted = true;
        if (!WaitUnlessStopped(context, kRetryMs[std::min(retry, kRetryMs.size() - 1)]))
            break;
        ++retry;
    }
    const long long notPublished = options.mqtt ? FinishPublishing(session) : 0;
    return faulted || notPublished > 0 ? kFault : 0;
}

// The address and the units served, as the first output.
void PrintServing(CommandContext& context, const QString& address,
                  const std::vector<ServedSensor>& sensors) {
    if (context.json()) {
        QJsonArray units;
        for (const ServedSensor& s : sensors) {
            QJsonObject unit{{QStringLiteral("unit"), s.unit},
                             {QStringLiteral("connection"), s.connection}};
            if (!s.name.isEmpty())
                unit.insert(QStringLiteral("sensor"), s.name);
            units.append(unit);
        }
        context.PrintJson({{QStringLiteral("modbus"), address}, {QStringLiteral("units"), units}});
        return;
    }
    QString text = QStringLiteral("Modbus TCP on %1\n").arg(address);
    qsizetype width = 0;
    for (const ServedSensor& s : sensors)
        width = std::max(width, s.name.size());
    for (const ServedSensor& s : sensors) {
        text += QStringLiteral("unit %1  ").arg(s.unit);
        if (!s.name.isEmpty())
            text += s.name.leftJustified(width + 2);
        text += s.connection + QLatin1Char('\n');
    }
    context.WriteOut(text.toLocal8Bit());
}

// The MQTT settings of one of many sensors: its name in the topics unless
// --sensor-name names it ({name} replaced), {name} in --client-id replaced.
publish::MqttSettings SensorMqtt(publish::MqttSettings settings, const QCommandLineParser& parser,
                                 const QString& name) {
    const QString placeholder = QStringLiteral("{name}");
    settings.sensor = parser.isSet(QStringLiteral("sensor-name"))
                          ? parser.value(QStringLiteral("sensor-name")).replace(placeholder, name)
                          : name;
    settings.clientId.replace(placeholder, name);
    return settings;
}

int ServeMany(CommandContext& context, const QString& sensorsFile, const QCommandLineParser& parser,
              const ServeOptions& options) {
    const SensorsList list = ReadSensorsFile(sensorsFile);
    if (!list.error.isEmpty()) {
        context.PrintErr(list.error + QLatin1Char('\n'));
        return kUsageError;
    }
    std::vector<ServedSensor> sensors;
    std::vector<QStringList> argumentLists;
    QStringList names;
    for (const SensorEntry& entry : list.sensors) {
        QCommandLineParser connection;
        com232::AddConnectionOptions(connection);
        connection.parse(QStringList{QStringLiteral("serve")} + entry.connectionOptions);
        const ConnectionChoice choice = ConnectionFromOptions(connection);
        if (!choice.error.isEmpty()) {
            context.PrintErr(QStringLiteral("%1: %2\n").arg(entry.name, choice.error));
            return kUsageError;
        }
        const int unit = static_cast<int>(sensors.size()) + 1;
        sensors.push_back({unit, entry.name, entry.connection, choice.settings});
        // The unit is all a sensor's thread needs to find its sensor.
        argumentLists.push_back({QString::number(unit)});
        names << entry.name;
    }
    if (sensors.size() > 247) {
        context.PrintErr(QStringLiteral("Modbus serves units 1 to 247: at most 247 sensors.\n"));
        return kUsageError;
    }
    publish::ModbusRegisterBank bank(static_cast<int>(sensors.size()));
    publish::ModbusServer server(bank);
    if (const QString reason = server.Listen(options.host, options.port); !reason.isEmpty()) {
        context.PrintErr(QStringLiteral("Cannot listen for Modbus TCP on %1: %2.\n")
                             .arg(publish::ModbusAddressText(options.host, options.port), reason));
        return kListenFailed;
    }
    PrintServing(context, publish::ModbusAddressText(options.host, server.port()), sensors);

    // Each sensor's messages (a lost link, a lost broker) go to stderr as they
    // come, headed by its name.
    std::mutex linesLock;
    SensorLines errors(names, context.json(), stderr);
    SensorContexts contexts;
    SensorThreadOptions threads;
    threads.finishOnStop = true; // a stop ends each sensor's command by itself
    threads.channel = [&](std::size_t sensor, bool toErrors) -> std::unique_ptr<OutputChannel> {
        if (!toErrors)
            return nullptr;
        return std::make_unique<SensorLinesChannel>(errors, linesLock, sensor);
    };
    const auto runs = RunOnThreads(
        argumentLists, threads, contexts, [&](CommandContext& own, const QStringList& unit) {
            const ServedSensor& sensor = sensors[static_cast<std::size_t>(unit[0].toInt() - 1)];
            // With --json a sensor's messages come as one object at its end, with
            // its name.
            own.setJson(context.json());
            ServeOptions mine = options;
            if (mine.mqtt)
                mine.mqtt = SensorMqtt(*mine.mqtt, parser, sensor.name);
            const int code = ServeSensor(own, sensor, bank, mine);
            return own.FinishOutput(code);
        });
    errors.Finish();

    std::vector<SensorResult> results;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SensorResult result =
            JudgeSensor(QStringLiteral("serve"), list.sensors[i], runs[i], QString(), 0);
        if (result.ok()) {
            const auto registers = bank.Registers(static_cast<int>(i) + 1);
            const std::uint32_t frames =
                (std::uint32_t{(*registers)[publish::kModbusFramesTakenRegister]} << 16) |
                (*registers)[publish::kModbusFramesTakenRegister + 1];
            result.detail = QStringLiteral("%1 frames").arg(frames);
        }
        results.push_back(std::move(result));
    }
    if (context.json())
        context.WriteOut(ResultJson(QStringLiteral("serve"), results));
    else
        context.WriteErr(ResultTable(results).toLocal8Bit());
    if (const QString failures = FailureLine(results); !failures.isEmpty())
        context.PrintErr(QStringLiteral("kalvoro3ctl serve: %1\n").arg(failures));
    return FanOutExitCode(results);
}

} // namespace

int RunServe(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Run GO on the sensor (--tcp or --serial), or on every sensor of a sensors file "
        "(--sensors), and serve the latest frame of each as Modbus TCP input registers on "
        "--modbus HOST[:PORT] until SIGINT or SIGTERM. Unit 1 is the sensor, or with "
        "--sensors the file's first sensor, unit 2 its second, and so on. Registers 0-13: "
        "the frame's 14 words (delta C as two's complement); 14: 0 live, 1 fault, 2 no frame "
        "yet; 15-16: frames taken (high word first); 17: the latest frame's age in tenths "
        "of a second (65535 at most). There are no holding registers or coils: a write is "
        "answered with exception 01. A sensor that cannot be reached or is lost is tried "
        "again. Exit code 0 after a stop, 1 when a sensor had a fault on the way, 3 when "
        "the address cannot be listened on."));
    parser.addOption({QStringLiteral("modbus"),
                      QStringLiteral("The address to listen on (port 502 unless given; 0: any "
                                     "free port, printed at the start)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("sensors"),
                      QStringLiteral("Serve every sensor of this sensors file instead."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("interval"),
                      QStringLiteral("Pause between two frames of a sensor in milliseconds "
                                     "(default 0: as fast as the sensor answers)."),
                      QStringLiteral("MS"), QStringLiteral("0")});
    AddMqttOptions(parser);
    const bool many = NamesSensorsFile(arguments);
    ConnectionChoice choice;
    if (many) {
        com232::AddConnectionOptions(parser);
        parser.addOption({{QStringLiteral("v"), QStringLiteral("verbose")},
                          QStringLiteral("Also print the link's progress lines on stderr.")});
        if (const auto end = ParseOrComplainWithoutLink(context, parser, arguments))
            return *end;
        for (const char* name : {"tcp", "serial", "baud"}) {
            if (parser.isSet(QLatin1String(name))) {
                context.PrintErr(
                    QStringLiteral("--%1 goes instead of --sensors, not with it.\n").arg(name));
                return kUsageError;
            }
        }
    } else if (const auto end = ParseOrComplain(context, parser, arguments, choice)) {
        return *end;
    }
    ServeOptions options;
    options.verbose = parser.isSet(QStringLiteral("verbose"));
    if (!parser.isSet(QStringLiteral("modbus"))) {
        context.PrintErr(QStringLiteral("serve needs --modbus HOST[:PORT], the address to "
                                        "listen on.\n"));
        return kUsageError;
    }
    QString error;
    if (!publish::ParseModbusAddress(parser.value(QStringLiteral("modbus")), options.host,
                                     options.port, error)) {
        context.PrintErr(error + QLatin1Char('\n'));
        return kUsageError;
    }
    bool intervalOk = false;
    options.intervalMs = parser.value(QStringLiteral("interval")).toInt(&intervalOk);
    if (!intervalOk || options.intervalMs < 0) {
        context.PrintErr(QStringLiteral("--interval takes a whole number of milliseconds.\n"));
        return kUsageError;
    }
    const MqttChoice mqtt = MqttFromOptions(context, parser, QStringLiteral("kalvoro3"));
    if (!mqtt.ok)
        return kUsageError;
    options.mqtt = mqtt.settings;
    ReportClosedPipeAsWriteError();
    if (many)
        return ServeMany(context, parser.value(QStringLiteral("sensors")), parser, options);

    publish::ModbusRegisterBank bank(1);
    publish::ModbusServer server(bank);
    if (const QString reason = server.Listen(options.host, options.port); !reason.isEmpty()) {
        context.PrintErr(QStringLiteral("Cannot listen for Modbus TCP on %1: %2.\n")
                             .arg(publish::ModbusAddressText(options.host, options.port), reason));
        return kListenFailed;
    }
    const ServedSensor sensor{1, QString(), com232::ConnectionText(choice.settings),
                              choice.settings};
    PrintServing(context, publish::ModbusAddressText(options.host, server.port()), {sensor});
    return ServeSensor(context, sensor, bank, options);
}

} // namespace cli
