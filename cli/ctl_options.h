// Connection options shared by every kalvoro3ctl command.
#pragma once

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
// command's arguments and prints the help (then exits 0) or the problem.
// False on a usage error.
bool ParseOrComplain(QCommandLineParser& parser, const QStringList& arguments,
                     ConnectionChoice& choice);
// The same for a command without a sensor: --help and --json only.
bool ParseOrComplainWithoutLink(QCommandLineParser& parser, const QStringList& arguments);

// The parameter set that --set names, or -1 (reported) when it is not 0 or 1.
int ParameterSetOption(const QCommandLineParser& parser);

} // namespace cli
