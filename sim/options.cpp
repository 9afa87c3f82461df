/*
 * Turns the command line into a SimOptions, or into a text and an exit code for the caller to use.
 * ParseOptions declares the options, lets QCommandLineParser split the arguments, then converts
 * and checks the values one after another, stopping at the first bad one. Plain whole numbers go
 * through ToNumber, the drift and noise texts through ReadColourChange. The exit code stands at 2
 * until the last check has passed, so an error path has just its message to set; help and version
 * set it to 0 themselves.
 */
#include "sim/options.h"

#include "kalvoro3/version.h"
#include "link/connection_options.h"
#include "link/decimal_text.h"
#include "sensor/parameter_codes.h"

#include <QCommandLineParser>

#include <cmath>

namespace sim {
namespace {

// Decimal only: "--seed 08" is eight.
bool ToNumber(const QString& text, qulonglong maximum, qulonglong* value) {
    // On failure *value keeps its old content, so callers must look at the result first.
    const auto v = com232::DecimalNumber(text, maximum);
    if (!v)
        return false;
    *value = *v;
    return true;
}

// "COLOUR:VALUE[@FRAME]": a scenario colour's index, a number and the frame
// from which it counts.
std::optional<ColourChange> ReadColourChange(const QString& text) {
    // For "2:-1.5@3000" the colon is at 1 and the @ at 6, so the number is the 4 characters from
    // position 2: colour 2, value -1.5, from frame 3000.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const qsizetype at = text.indexOf(QLatin1Char('@'), colon);
    bool colourOk = false;
    bool valueOk = false;
    ColourChange change;
    change.colour = text.left(colon).toInt(&colourOk);
    const double value = text.mid(colon + 1, at < 0 ? -1 : at - colon - 1).toDouble(&valueOk);
    if (!colourOk || !valueOk || change.colour < 0 ||
        change.colour >= static_cast<int>(ScenarioTargets().size()) || !std::isfinite(value))
        return std::nullopt;
    // Without an @ part the change keeps its default start; an @ with no valid number after it is
    // an error rather than frame 0.
    if (at >= 0) {
        qulonglong from = 0;
        if (!ToNumber(text.mid(at + 1), 0xFFFFFFFFFFFFULL, &from))
            return std::nullopt;
        change.from = from;
    }
    // The number is parked in driftPerKilo whichever option it came from; the --noise loop moves
    // it to noiseFactor.
    change.driftPerKilo = value;
    return change;
}

} // namespace

std::optional<SimOptions> ParseOptions(const QStringList& arguments, QString* message,
                                       int* exitCode) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Simulated KALVORO3 RGB colour sensor over TCP and a pseudo-terminal."));
    p.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), "Print the version and exit.");
    // An option given a default here can be converted without asking whether it was set. Others,
    // such as --seed, --firmware and --access-value, have none and are read behind isSet, so that
    // the SimOptions default stands when they are absent.
    const QCommandLineOption port(QStringLiteral("port"),
                                  "TCP port on 127.0.0.1 (0: any free port).", "N", "10001");
    const QCommandLineOption noTcp(QStringLiteral("no-tcp"), "Do not listen on TCP.");
    const QCommandLineOption pty(QStringLiteral("pty"), "Serve on a pseudo-terminal as well.");
    const QCommandLineOption paceTcp(
        QStringLiteral("pace-tcp"),
        "Pace TCP replies at the current baud rate, as a real sensor behind a serial server.");
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  "Starting baud-rate index 0..4 (9600..115200).", "INDEX", "4");
    const QCommandLineOption eeprom(QStringLiteral("eeprom"),
                                    "EEPROM image file (created when missing).", "PATH");
    const QCommandLineOption firmware(QStringLiteral("firmware"), "Firmware text of order 7.",
                                      "TEXT");
    const QCommandLineOption seed(QStringLiteral("seed"), "Seed of the measurement noise.", "N");
    const QCommandLineOption hold(QStringLiteral("hold-frames"),
                                  "Frames each scenario colour is held.", "N", "100");
    const QCommandLineOption drift(
        QStringLiteral("drift"),
        "Colour COLOUR (0..5, the scenario's order) drifts: its red reflectance moves by RATE per "
        "mille every 1000 frames, from frame FRAME on (default 0). Repeatable.",
        "COLOUR:RATE[@FRAME]");
    const QCommandLineOption noise(
        QStringLiteral("noise"),
        "Colour COLOUR's noise is FACTOR times as wide (at least 0), from frame FRAME on (default "
        "0). Repeatable.",
        "COLOUR:FACTOR[@FRAME]");
    const QCommandLineOption rate(QStringLiteral("trigger-rate"),
                                  "Frames per second of triggered sending.", "HZ", "10");
    const QCommandLineOption access(QStringLiteral("access-value"), "Access value of order 194.",
                                    "N");
    const QCommandLineOption verbose(QStringLiteral("verbose"), "Log every request to stderr.");
    const QCommandLineOption logOrders(QStringLiteral("log-orders"),
                                       "Append 'order argument length' per request.", "FILE");
    const QCommandLineOption stdinEof(QStringLiteral("exit-on-stdin-eof"),
                                      "Exit when stdin reaches end of file.");
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        "Fault to inject: silence, drop, header-crc, data-crc, sync, error1, error2, oversize, "
        "truncate, close, garbage, drip, baud-stuck, vanish.",
        "KIND");
    const QCommandLineOption after(QStringLiteral("fault-after"),
                                   "Requests answered normally first.", "N", "0");
    const QCommandLineOption count(QStringLiteral("fault-count"), "Faulty replies (0: all).", "N",
                                   "1");
    const QCommandLineOption order(QStringLiteral("fault-order"),
                                   "Only this order code counts and gets the fault.", "CODE");
    const QCommandLineOption drip(QStringLiteral("drip-ms"), "Byte interval of the drip fault.",
                                  "MS", "50");
    const QCommandLineOption every(QStringLiteral("fault-every"),
                                   "Repeat the fault plan every N counted requests (0: once).", "N",
                                   "0");
    const QCommandLineOption storeChanges(
        QStringLiteral("store-changes-word"),
        "A faulty EEPROM store: order 3 stores parameter word N (0..16) of each set one higher "
        "than RAM holds it.",
        "N");
    p.addOptions({version, port,  noTcp, pty,    paceTcp, baud,         eeprom,   firmware,
                  seed,    hold,  rate,  access, verbose, logOrders,    stdinEof, fault,
                  after,   count, order, drip,   every,   storeChanges, drift,    noise});

    *exitCode = 2;
    // parse() only reports, where process() would print and exit by itself; that leaves the output
    // and the exit to the caller.
    if (!p.parse(arguments)) {
        *message = p.errorText();
        return std::nullopt;
    }
    // Help and version are looked at before the option values are converted, so they work even
    // beside an invalid one. They return nothing, as an error does, but with code 0.
    if (p.isSet(QStringLiteral("help"))) {
        *message = p.helpText();
        *exitCode = 0;
        return std::nullopt;
    }
    if (p.isSet(version)) {
        *message = QStringLiteral("kalvoro3-sim (%1)").arg(QLatin1String(kalvoro3::kSuiteVersion));
        *exitCode = 0;
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: ") + p.positionalArguments().front();
        return std::nullopt;
    }

    SimOptions o;
    qulonglong v = 0;
    // Leaves the number in the shared v, which has to be copied out before the next call
    // overwrites it. A failure sets a message naming the option, so callers can just return.
    auto number = [&](const QCommandLineOption& option, qulonglong maximum) {
        if (ToNumber(p.value(option), maximum, &v))
            return true;
        *message = QStringLiteral("invalid value for --%1: %2")
                       .arg(option.names().front(), p.value(option));
        return false;
    };
    // Checked even with --no-tcp, so a bad port is refused whether or not it would be used.
    if (!number(port, 65535))
        return std::nullopt;
    o.port = static_cast<quint16>(v);
    o.tcp = !p.isSet(noTcp);
    o.pty = p.isSet(pty);
    o.paceTcp = p.isSet(paceTcp);
    // Checked as the other programs check their --baud.
    const std::optional<int> baudIndex = com232::ReadBaudIndex(p.value(baud), *message);
    if (!baudIndex)
        return std::nullopt;
    o.baudIndex = *baudIndex;
    o.eepromPath = p.value(eeprom);
    if (p.isSet(firmware))
        o.firmware = p.value(firmware);
    if (p.isSet(seed)) {
        if (!number(seed, 0xFFFFFFFFULL))
            return std::nullopt;
        o.seed = static_cast<std::uint32_t>(v);
    }
    // Zero passes the range check but would hold a colour for no frames, so it is refused here;
    // one message serves both cases.
    if (!number(hold, 1000000) || v == 0) {
        *message = QStringLiteral("invalid value for --hold-frames");
        return std::nullopt;
    }
    o.holdFrames = static_cast<int>(v);
    // values() gives the repeats in command-line order. Drift entries are collected before noise
    // entries, however the two were mixed on the command line.
    for (const QString& text : p.values(drift)) {
        const std::optional<ColourChange> change = ReadColourChange(text);
        if (!change) {
            *message = QStringLiteral("invalid value for --drift: ") + text;
            return std::nullopt;
        }
        o.colourChanges.push_back(*change);
    }
    for (const QString& text : p.values(noise)) {
        std::optional<ColourChange> change = ReadColourChange(text);
        // The factor still sits in driftPerKilo at this point: 0 is allowed, a negative width is
        // not. "1:2.5" ends as noiseFactor 2.5 and driftPerKilo 0, so the entry adds no drift.
        if (!change || change->driftPerKilo < 0) {
            *message = QStringLiteral("invalid value for --noise: ") + text;
            return std::nullopt;
        }
        change->noiseFactor = change->driftPerKilo;
        change->driftPerKilo = 0;
        o.colourChanges.push_back(*change);
    }
    bool ok = false;
    o.triggerRateHz = p.value(rate).toDouble(&ok);
    if (!ok || o.triggerRateHz <= 0 || o.triggerRateHz > 1000) {
        *message = QStringLiteral("invalid value for --trigger-rate: ") + p.value(rate);
        return std::nullopt;
    }
    if (p.isSet(access)) {
        if (!number(access, 0xFFFF))
            return std::nullopt;
        o.accessValue = static_cast<std::uint16_t>(v);
    }
    o.verbose = p.isSet(verbose);
    o.orderLogPath = p.value(logOrders);
    o.exitOnStdinEof = p.isSet(stdinEof);
    // Without --fault the kind stays None; the plan's numbers below are converted and checked all
    // the same.
    if (p.isSet(fault)) {
        const auto kind = ParseFaultKind(p.value(fault).toStdString());
        if (!kind) {
            *message = QStringLiteral("unknown fault kind: ") + p.value(fault);
            return std::nullopt;
        }
        o.fault.kind = *kind;
    }
    // The limit of 1000000000 fits a 32-bit int, so the cast loses nothing.
    if (!number(after, 1000000000))
        return std::nullopt;
    o.fault.after = static_cast<int>(v);
    if (!number(count, 1000000000))
        return std::nullopt;
    o.fault.count = static_cast<int>(v);
    if (p.isSet(order)) {
        if (!number(order, 255))
            return std::nullopt;
        o.fault.order = static_cast<int>(v);
    }
    if (!number(drip, 60000))
        return std::nullopt;
    o.fault.dripMs = static_cast<int>(v);
    if (!number(every, 1000000000))
        return std::nullopt;
    o.fault.every = static_cast<int>(v);
    if (p.isSet(storeChanges)) {
        // The bound keeps the index inside the parameter block that StoreRamIntoEeprom changes.
        if (!number(storeChanges, config::kParameterWords - 1))
            return std::nullopt;
        o.storeChangesWord = static_cast<int>(v);
    }
    // Tested last, when both switches are known; without a port the simulator would run with
    // nothing to answer.
    if (!o.tcp && !o.pty) {
        *message = QStringLiteral("nothing to serve: --no-tcp without --pty");
        return std::nullopt;
    }
    *exitCode = 0;
    return o;
}

} // namespace sim
