// The labels the parameter and group pages give the words of the
// configuration model, kept apart from the widgets so that the pages and the
// command line (which names words that differ) use the same texts. The
// parameter words' labels are those of the word table (sensor/).
#pragma once

#include "sensor/parameter_words.h"

#include <QString>
#include <QtGlobal>

#include <string_view>

namespace config {

// The group page's tables: the value column of the group table, the value
// column of the hold table and the label of its HOLD FAIL row.
inline constexpr const char* kGroupColumnLabel = QT_TRANSLATE_NOOP("config::GroupPage", "GROUP");
inline constexpr const char* kHoldColumnLabel = QT_TRANSLATE_NOOP("config::GroupPage", "HOLD");
inline constexpr const char* kHoldFailRowLabel = QT_TRANSLATE_NOOP("config::GroupPage", "FAIL");

// A text of the sensor's tables (one byte per character) as a QString.
QString TableText(std::string_view text);

// The label of parameter word 0 to 16 as the word table gives it (HOLD FAIL:
// "HOLD FAIL", the hold table's FAIL row of its HOLD column); empty for any
// other index.
QString ParameterLabel(int word);

// The label of word 0 to 6 of a teach vector under a calculation mode: the
// teach grid's column header for words 0 to 4 (empty for word 4 in the 3D
// modes, which do not use it), GROUP and HOLD for words 5 and 6 (the group
// and hold tables' columns); empty for the spare word 7.
QString TeachWordLabel(int calculationMode, int word);

// The teach grid's column of words 0 to 4 (1 to 5); 0 for the other words,
// which are edited in the group and hold tables.
int TeachGridColumn(int word);

} // namespace config
