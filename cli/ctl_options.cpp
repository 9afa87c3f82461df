#include "cli/ctl_options.h"

#include "link/connection_options.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace cli {

ConnectionChoice ConnectionFromOptions(const QCommandLineParser& parser) {
    ConnectionChoice choice;
    const com232::ConnectionOptions options = com232::ReadConnectionOptions(parser);
    if (options.settings)
        choice.settings = *options.settings;
    else if (!options.error.isEmpty())
        choice.error = options.error;
    else
        choice.error = QStringLiteral("Name the sensor with either --tcp HOST[:PORT] or "
                                      "--serial DEVICE.");
    return choice;
}

bool ParseOrComplain(QCommandLineParser& parser, const QStringList& arguments,
                     ConnectionChoice& choice) {
    // Only -h/--help: Qt's helper would add --help-all with Qt's own options.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")},
                      QStringLiteral("Show this command's options.")});
    com232::AddConnectionOptions(parser);
    parser.addOption({{QStringLiteral("v"), QStringLiteral("verbose")},
                      QStringLiteral("Also print the link's progress lines on stderr.")});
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
