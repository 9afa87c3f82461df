// Connection options shared by every kalvoro3ctl command.
#pragma once

#include "cli/ctl_context.h"
#include "link/com_settings.h"

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace cli {

// The communication settings the options name (link/connection_options.h),
// or an error text when they name none, or a bad value.
struct ConnectionChoice {
    com232::ComSettings settings;
    QString error;
};
ConnectionChoice ConnectionFromOptions(const QCommandLineParser& parser);

// Adds --help, the connection options, --verbose and --json, parses the
// command's arguments, sets the context's JSON mode and prints the help or
// the problem. The exit code when the command ends here (0 after the help,
// kUsageError), nullopt when it goes on.
std::optional<int> ParseOrComplain(CommandContext& context, QCommandLineParser& parser,
                                   const QStringList& arguments, ConnectionChoice& choice);
// The same for a command without a sensor: --help and --json only.
std::optional<int> ParseOrComplainWithoutLink(CommandContext& context, QCommandLineParser& parser,
                                              const QStringList& arguments);

// get and send: --eeprom and --set N.
// --eeprom (eeprom: what it does for this command) and --set.
void AddTransferOptions(QCommandLineParser& parser, const QString& eeprom);
// config::Memory::Eeprom with --eeprom, else config::Memory::Ram.
int MemoryOption(const QCommandLineParser& parser);

// The parameter set that --set names, or -1 (reported) when it is not 0 or 1.
int ParameterSetOption(CommandContext& context, const QCommandLineParser& parser);

} // namespace cli
