// The connection options of all three programs' command lines: --tcp
// HOST[:PORT], --serial DEVICE and --baud INDEX, added to a parser and
// checked in one place so that a bad value reads the same everywhere.
#pragma once

#include "link/com_settings.h"

#include <QString>
#include <optional>

class QCommandLineParser;

namespace com232 {

// Adds --tcp, --serial and --baud to the parser.
void AddConnectionOptions(QCommandLineParser& parser);

// What the parsed options name. A usage error leaves settings empty and
// says why in error; no --tcp and no --serial leave both empty (whether a
// target is needed is the program's choice).
struct ConnectionOptions {
    std::optional<ComSettings> settings;
    QString error;
};
ConnectionOptions ReadConnectionOptions(const QCommandLineParser& parser);

// A baud-rate index (0..4) from its text; empty after a usage error, whose
// text error receives.
std::optional<int> ReadBaudIndex(const QString& text, QString& error);

} // namespace com232
