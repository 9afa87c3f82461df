#include "cli/ctl_options.h"

#include "cli/ctl_json.h"
#include "cli/ctl_session.h"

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

namespace {

// Adds --help (and with a link the connection options and --verbose) and
// --json, parses, and prints the help (then exits 0) or the problem.
bool ParseCommon(QCommandLineParser& parser, const QStringList& arguments, bool link) {
    // Only -h/--help: Qt's helper would add --help-all with Qt's own options.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")},
                      QStringLiteral("Show this command's options.")});
    if (link) {
        com232::AddConnectionOptions(parser);
        parser.addOption({{QStringLiteral("v"), QStringLiteral("verbose")},
                          QStringLiteral("Also print the link's progress lines on stderr.")});
    }
    parser.addOption({QStringLiteral("json"),
                      QStringLiteral("Print the results as JSON, one object a line; faults as one "
                                     "JSON object on stderr.")});
    if (!parser.parse(arguments)) {
        PrintErr(parser.errorText() + QLatin1Char('\n'));
        return false;
    }
    // main guessed it from the raw arguments; the parser knows (a value such
    // as "--panel-id --json" is no option).
    SetJsonOutput(parser.isSet(QStringLiteral("json")));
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
    return true;
}

} // namespace

bool ParseOrComplain(QCommandLineParser& parser, const QStringList& arguments,
                     ConnectionChoice& choice) {
    if (!ParseCommon(parser, arguments, true))
        return false;
    choice = ConnectionFromOptions(parser);
    if (!choice.error.isEmpty()) {
        PrintErr(choice.error + QLatin1Char('\n'));
        return false;
    }
    return true;
}

int ParameterSetOption(const QCommandLineParser& parser) {
    const QString value = parser.value(QStringLiteral("set"));
    if (value == QLatin1String("0") || value == QLatin1String("1"))
        return value.toInt();
    PrintErr(QStringLiteral("--set takes 0 or 1.\n"));
    return -1;
}

bool ParseOrComplainWithoutLink(QCommandLineParser& parser, const QStringList& arguments) {
    return ParseCommon(parser, arguments, false);
}

} // namespace cli
