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
// "parameters": the 17 words, each {"word", "tag", "label", "value"} (its
// JSON name, parameter file tag and page label from sensor/parameter_words.h);
// "teach": the 31 vectors, vector 0 first, each {"row", "words": [{"word",
// "tag", "label", "value"}]} for words 0 to 6, labelled under the model's
// calculation mode.
QJsonObject ConfigurationJson(const config::ConfigurationModel& model);
// "equal" and "differences": [{"word", "tag", "label", "index", "row"?,
// "column"?, firstKey, secondKey}]; "index" is the place in the parameter
// block or the teach vector, "row" only for teach words, "column" only for
// teach grid words. A coded word's value also gives its ring text as
// firstKey + "Text" (e.g. "sensorText"); a file value outside 0 to 65535
// stands as it is with firstKey + "OutOfRange": true.
QJsonObject ComparisonJson(const std::vector<config::WordDifference>& differences,
                           const QString& firstKey, const QString& secondKey);
// "ram" or "eeprom".
QString MemoryName(int memoryTarget);
// The JSON name of word 0 to 6 of a teach vector: its parameter file tag in
// camelCase ("cell0" .. "cell4", "group", "hold").
QString TeachWordJsonName(int word);

} // namespace cli
