// Connection options shared by every kalvoro3ctl command.
#pragma once

#include "link/com_settings.h"

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace cli {

// Adds --tcp, --serial, --baud and --verbose to the parser.
void AddConnectionOptions(QCommandLineParser& parser);

// The communication settings the options name, or an error text when they
// name none or both transports.
struct ConnectionChoice {
    com232::ComSettings settings;
    QString error;
};
ConnectionChoice ConnectionFromOptions(const QCommandLineParser& parser);

} // namespace cli
