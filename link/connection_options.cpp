/*
 * Registers the connection options with a command-line parser and turns the parsed values into
 * checked settings. AddConnectionOptions has to run before the parser processes the arguments, and
 * ReadConnectionOptions after that. Reading either fills the settings, sets an error or, when no
 * target is named, does neither. ReadBaudIndex does the range check for the serial branch and also
 * works on its own.
 */
#include "link/connection_options.h"

#include "sensor/sensor_facts.h"

#include <QCommandLineParser>

namespace com232 {

void AddConnectionOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("tcp"),
                      QStringLiteral("Reach the sensor through a TCP serial server (port 10001 "
                                     "when none is given)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("serial"),
                      QStringLiteral("Reach the sensor on a serial device, e.g. /dev/ttyUSB0."),
                      QStringLiteral("DEVICE")});
    // The default value lets ReadConnectionOptions read a baud text even when the option was not
    // given.
    parser.addOption({QStringLiteral("baud"),
                      QStringLiteral("Baud-rate index of the serial port: 0 9600, 1 19200, "
                                     "2 38400, 3 57600, 4 115200 (default)."),
                      QStringLiteral("INDEX"), QString::number(sensor::kDefaultBaudIndex)});
}

std::optional<int> ReadBaudIndex(const QString& text, QString& error) {
    bool ok = false;
    const int index = text.toInt(&ok);
    // Empty text or trailing letters, as in "4x", clear ok; error is written only on failure, so a
    // good index leaves it as it was.
    if (ok && sensor::IsBaudIndex(index))
        return index;
    error = QStringLiteral("--baud takes an index from %1 to %2.")
                .arg(sensor::kMinBaudIndex)
                .arg(sensor::kMaxBaudIndex);
    return std::nullopt;
}

ConnectionOptions ReadConnectionOptions(const QCommandLineParser& parser) {
    ConnectionOptions result;
    const bool tcp = parser.isSet(QStringLiteral("tcp"));
    const bool serial = parser.isSet(QStringLiteral("serial"));
    if (tcp && serial) {
        result.error = QStringLiteral("--tcp and --serial exclude each other: name the sensor "
                                      "with one of them.");
        return result;
    }
    ComSettings settings;
    if (tcp) {
        settings.protocol = TcpIp;
        const QString target = parser.value(QStringLiteral("tcp"));
        SplitHostPort(target, settings.server, settings.portText);
        bool ok = false;
        const uint port = settings.portText.toUInt(&ok);
        // "host:" leaves an empty port text, which toUInt rejects like "-1" or "80a"; 0 and 65536
        // do convert and are caught by the range.
        if (settings.server.isEmpty() || !ok || port < 1 || port > 65535) {
            result.error = QStringLiteral("--tcp %1: give HOST or HOST:PORT with a port from 1 "
                                          "to 65535.")
                               .arg(target);
            return result;
        }
        // Assigned only after the checks, so a caller never finds settings beside an error.
        result.settings = settings;
    } else if (serial) {
        settings.protocol = Rs232;
        settings.serialDevice = parser.value(QStringLiteral("serial"));
        // The baud text is read on this branch only; a TCP target keeps the default index.
        const auto baudIndex = ReadBaudIndex(parser.value(QStringLiteral("baud")), result.error);
        if (!baudIndex)
            return result;
        settings.baudIndex = *baudIndex;
        result.settings = settings;
    }
    return result;
}

} // namespace com232
