// The shapes of kalvoro3ctl's --json output: each result is one compact JSON
// object on a line of stdout (CommandContext::PrintJson, cli/ctl_context.h).
#pragma once

#include "config/parameter_compare.h"
#include "config/parameter_model.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace cli {

// The object in compact form with a newline.
QByteArray JsonLine(const QJsonObject& object);

// Field shapes shared by the commands.
QJsonArray TripleJson(const std::array<std::uint16_t, 3>& values); // [R, G, B]
// "parameters": {TAG: value} under the parameter file's tags; "teach": 31
// objects {"CELL 0" .. "CELL 4", "GROUP", "HOLD"}, vector 0 first.
QJsonObject ConfigurationJson(const config::ConfigurationModel& model);
// "equal" and "differences": [{"name", "word", "row"?, "column"?, firstKey,
// secondKey}]; "row" only for teach words, "column" only for teach grid words.
QJsonObject ComparisonJson(const std::vector<config::WordDifference>& differences,
                           const QString& firstKey, const QString& secondKey);
// "ram" or "eeprom".
QString MemoryName(int memoryTarget);

} // namespace cli
