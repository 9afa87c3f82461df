#include "cli/ctl_options.h"

#include <cstdio>
#include <cstdlib>

namespace cli {

void AddConnectionOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("tcp"),
                      QStringLiteral("Reach the sensor through a TCP serial server (port 10001 "
                                     "when none is given)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("serial"),
                      QStringLiteral("Reach the sensor on a serial device, e.g. /dev/ttyUSB0."),
                      QStringLiteral("DEVICE")});
    parser.addOption({QStringLiteral("baud"),
                      QStringLiteral("Baud-rate index of the serial port: 0 9600, 1 19200, "
                                     "2 38400, 3 57600, 4 115200 (default)."),
                      QStringLiteral("INDEX"), QStringLiteral("4")});
    parser.addOption({{QStringLiteral("v"), QStringLiteral("verbose")},
                      QStringLiteral("Also print the link's progress lines on stderr.")});
}

ConnectionChoice ConnectionFromOptions(const QCommandLineParser& parser) {
    ConnectionChoice choice;
    const bool tcp = parser.isSet(QStringLiteral("tcp"));
    const bool serial = parser.isSet(QStringLiteral("serial"));
    if (tcp == serial) {
        choice.error = QStringLiteral("Name the sensor with either --tcp HOST[:PORT] or "
                                      "--serial DEVICE.");
        return choice;
    }
    if (tcp) {
        choice.settings.protocol = com232::TcpIp;
        com232::SplitHostPort(parser.value(QStringLiteral("tcp")), choice.settings.server,
                      choice.settings.portText);
    } else {
        choice.settings.protocol = com232::Rs232;
        choice.settings.serialDevice = parser.value(QStringLiteral("serial"));
        bool ok = false;
        choice.settings.baudIndex = parser.value(QStringLiteral("baud")).toInt(&ok);
        if (!ok)
            choice.error = QStringLiteral("--baud takes an index from 0 to 4.");
    }
    return choice;
}

bool ParseOrComplain(QCommandLineParser& parser, const QStringList& arguments,
                     ConnectionChoice& choice) {
    parser.addHelpOption();
    AddConnectionOptions(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    choice = ConnectionFromOptions(parser);
    if (!choice.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(choice.error));
        return false;
    }
    return true;
}

} // namespace cli
