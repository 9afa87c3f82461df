/*
 * Declares the connection options and turns what was typed into ComSettings or one error text.
 * ReadConnectionOptions fills a local ComSettings and copies it into the result only after the
 * last check, so a caller never gets half-checked settings. Addresses go through SplitHostPort and
 * numbers through DecimalNumber. The parser must have been given AddConnectionOptions and have
 * parsed the command line before it is read.
 */
#include "link/connection_options.h"

#include "link/decimal_text.h"
#include "sensor/sensor_facts.h"

#include <QCommandLineParser>

#include <algorithm>

namespace com232 {

void AddConnectionOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("tcp"),
                      QStringLiteral("Reach the sensor through a TCP serial server (port 10001 "
                                     "when none is given)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("serial"),
                      QStringLiteral("Reach the sensor on a serial device, e.g. /dev/ttyUSB0."),
                      QStringLiteral("DEVICE")});
    // The default makes value("baud") return an index when the option is absent, so ReadBaudIndex
    // needs no case for that.
    parser.addOption({QStringLiteral("baud"),
                      QStringLiteral("Baud-rate index of the serial port: 0 9600, 1 19200, "
                                     "2 38400, 3 57600, 4 115200 (default)."),
                      QStringLiteral("INDEX"), QString::number(sensor::kDefaultBaudIndex)});
}

std::optional<int> ReadBaudIndex(const QString& text, QString& error) {
    // DecimalNumber refuses signs, blanks, empty text and values above the maximum, so the cast to
    // int cannot overflow; error is written only on refusal.
    const auto index = DecimalNumber(text, static_cast<unsigned>(sensor::kMaxBaudIndex));
    if (index && sensor::IsBaudIndex(static_cast<int>(*index)))
        return static_cast<int>(*index);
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
        const bool split = SplitHostPort(target, settings.server, settings.portText);
        // The empty port of "host:" is refused here, while a port left out altogether has already
        // become 10001.
        const auto port = DecimalNumber(settings.portText, 65535);
        // A host holds no blanks or control characters ("[ ]" names none).
        const bool hostOk =
            !settings.server.isEmpty() &&
            std::none_of(settings.server.cbegin(), settings.server.cend(), [](QChar c) {
                return c.isSpace() || c.category() == QChar::Other_Control;
            });
        // The order matters: *port may be read only once !port is ruled out. DecimalNumber lets 0
        // through, hence the lower limit.
        if (!split || !hostOk || !port || *port < 1) {
            result.error = QStringLiteral("--tcp %1: give HOST or HOST:PORT with a port from 1 "
                                          "to 65535.")
                               .arg(target);
            return result;
        }
        settings.portText = QString::number(*port); // "010002" is port 10002
        result.settings = settings;
    } else if (serial) {
        settings.protocol = Rs232;
        settings.serialDevice = parser.value(QStringLiteral("serial"));
        // On refusal the text is already in result.error, and result.settings stays empty.
        const auto baudIndex = ReadBaudIndex(parser.value(QStringLiteral("baud")), result.error);
        if (!baudIndex)
            return result;
        settings.baudIndex = *baudIndex;
        result.settings = settings;
    }
    return result;
}

} // namespace com232
