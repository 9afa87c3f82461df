// --json output of kalvoro3ctl, written in one place: each result is one
// compact JSON object on a line of stdout, and while --json is on, every text
// meant for stderr is collected and printed at the end as one JSON object,
// {"error": TEXT, "exit": CODE} (or {"warning": TEXT, "exit": 0} when the
// command succeeded and still had something to say).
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

// Whether --json is on for this run; main sets it before the command runs.
void SetJsonOutput(bool on);
bool JsonOutput();

// The object in compact form with a newline.
QByteArray JsonLine(const QJsonObject& object);
// Writes JsonLine(object) to stdout and flushes it. False when the write failed.
bool PrintJson(const QJsonObject& object);

// A text for stderr while --json is on (PrintErr hands it over).
void CollectErrorText(const QString& text);
// The end of a command: in JSON mode the collected texts go to stderr as one
// object with the exit code (nothing when there were none, as for a verify
// that found differences: its result is on stdout). Returns exitCode.
int FinishOutput(int exitCode);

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
