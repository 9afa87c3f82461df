/*
 * Turns a command's arguments into settings, and ends the command early when they ask for help or
 * are wrong. A command adds its own options first, then calls ParseOrComplain or
 * ParseOrComplainWithoutLink; both share ParseCommon and return an exit code to end with, or
 * nullopt to go on. MemoryOption and ParameterSetOption read the parsed result afterwards and rely
 * on AddTransferOptions having been called before the parse.
 */
#include "cli/ctl_options.h"

#include "cli/ctl_commands.h"

#include "config/parameter_model.h"
#include "link/connection_options.h"

#include <QCoreApplication>

namespace cli {

// Gives either settings or a non-empty error, so callers need to test only the error. The general
// message appears when the options name no sensor and report no fault of their own.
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
// --json, parses, and prints the help or the problem.
std::optional<int> ParseCommon(CommandContext& context, QCommandLineParser& parser,
                               const QStringList& arguments, bool link) {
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
    // parse() skips the first argument as the program's name, so the list must begin with the
    // command's usage name. Unlike process(), it leaves printing and exiting to this code.
    if (!parser.parse(arguments)) {
        context.PrintErr(parser.errorText() + QLatin1Char('\n'));
        return kUsageError;
    }
    // main guessed it from the raw arguments; the parser knows (a value such
    // as "--panel-id --json" is no option).
    context.setJson(parser.isSet(QStringLiteral("json")));
    if (parser.isSet(QStringLiteral("help"))) {
        // Qt names the binary's path; the usage names "kalvoro3ctl <command>",
        // which main puts first in the arguments.
        QString help = parser.helpText();
        const QString binary = QCoreApplication::arguments().value(0);
        const qsizetype usage = help.indexOf(binary);
        // Replaces the path only in the first line, the usage: "Usage: /usr/bin/kalvoro3ctl
        // [options]" becomes "Usage: kalvoro3ctl info [options]". The test for an empty name is
        // needed because indexOf finds empty text at 0, and the command name would then be
        // inserted before the help.
        if (!binary.isEmpty() && usage >= 0 && usage < help.indexOf(QLatin1Char('\n')))
            help.replace(usage, binary.size(), arguments.value(0));
        context.WriteOut(help.toLocal8Bit());
        return 0;
    }
    return std::nullopt;
}

} // namespace

// Help ends the command inside ParseCommon, before the connection is checked, so --help works
// without naming a sensor. The choice is written only when parsing succeeded.
std::optional<int> ParseOrComplain(CommandContext& context, QCommandLineParser& parser,
                                   const QStringList& arguments, ConnectionChoice& choice) {
    if (const std::optional<int> end = ParseCommon(context, parser, arguments, true))
        return end;
    choice = ConnectionFromOptions(parser);
    if (!choice.error.isEmpty()) {
        context.PrintErr(choice.error + QLatin1Char('\n'));
        return kUsageError;
    }
    return std::nullopt;
}

void AddTransferOptions(QCommandLineParser& parser, const QString& eeprom) {
    parser.addOption({QStringLiteral("eeprom"), eeprom});
    parser.addOption({QStringLiteral("set"), QStringLiteral("Parameter set 0 (default) or 1."),
                      QStringLiteral("N"), QStringLiteral("0")});
}

int MemoryOption(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("eeprom")) ? config::Memory::Eeprom : config::Memory::Ram;
}

// Compares text, so only the exact forms "0" and "1" pass. Since -1 is no parameter set, callers
// must test for it before they use the result.
int ParameterSetOption(CommandContext& context, const QCommandLineParser& parser) {
    const QString value = parser.value(QStringLiteral("set"));
    if (value == QLatin1String("0") || value == QLatin1String("1"))
        return value.toInt();
    context.PrintErr(QStringLiteral("--set takes 0 or 1.\n"));
    return -1;
}

// Adds no connection options, so --tcp or --serial is refused as unknown unless the command
// defined it itself.
std::optional<int> ParseOrComplainWithoutLink(CommandContext& context, QCommandLineParser& parser,
                                              const QStringList& arguments) {
    return ParseCommon(context, parser, arguments, false);
}

} // namespace cli
