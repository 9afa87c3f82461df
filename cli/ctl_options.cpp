#include "cli/ctl_options.h"

#include <QCoreApplication>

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
    if (tcp && serial) {
        choice.error = QStringLiteral("--tcp and --serial exclude each other: name the sensor "
                                      "with one of them.");
        return choice;
    }
    if (!tcp && !serial) {
        choice.error = QStringLiteral("Name the sensor with either --tcp HOST[:PORT] or "
                                      "--serial DEVICE.");
        return choice;
    }
    if (tcp) {
        choice.settings.protocol = com232::TcpIp;
        const QString target = parser.value(QStringLiteral("tcp"));
        com232::SplitHostPort(target, choice.settings.server, choice.settings.portText);
        bool ok = false;
        const uint port = choice.settings.portText.toUInt(&ok);
        if (choice.settings.server.isEmpty() || !ok || port < 1 || port > 65535)
            choice.error = QStringLiteral("--tcp %1: give HOST or HOST:PORT with a port from 1 "
                                          "to 65535.")
                               .arg(target);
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
    // Only -h/--help: Qt's helper would add --help-all with Qt's own options.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")},
                      QStringLiteral("Show this command's options.")});
    AddConnectionOptions(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Qt names the binary's path; the usage names "kalvoro3ctl <command>",
        // which main puts first in the arguments.
        QString help = parser.helpText();
        const QString binary = QCoreApplication::arguments().value(0);
        const qsizetype usage = help.indexOf(binary);
        if (!binary.isEmpty() && usage >= 0 && usage < help.indexOf(QLatin1Char('\n')))
            help.replace(usage, binary.size(), arguments.value(0));
        std::fputs(qPrintable(help), stdout);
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
