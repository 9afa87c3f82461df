// The labels the parameter and group pages give the words of the
// configuration model, kept apart from the widgets so that the pages and the
// command line (which names words that differ) use the same texts.
#pragma once

#include "sensor/parameter_codes.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace config {

// The parameter page's label of each word, in word order. COLOR GROUP is the
// group page's switch; HOLD FAIL has no label of its own (it is the FAIL row
// of the hold table, see ParameterLabel). Marked for translation in the
// context of the page that shows them.
inline constexpr std::array<const char*, kParameterWords> kParameterLabels{
    QT_TRANSLATE_NOOP("config::ParameterPage", "POWER"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "POWER MODE"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "AVERAGE"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "EVALMODE"),
    nullptr, // HOLD FAIL
    QT_TRANSLATE_NOOP("config::ParameterPage", "INTLIM"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "MAXCOL-No."),
    QT_TRANSLATE_NOOP("config::ParameterPage", "OUTMODE"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "TRIGGER"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "EXT. TEACH"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "CALCMODE"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "DYN WIN LO"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "DYN WIN HI"),
    QT_TRANSLATE_NOOP("config::GroupPage", "COLOR GROUP"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "LED MODE"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "GAIN"),
    QT_TRANSLATE_NOOP("config::ParameterPage", "INTEGRAL"),
};

// The group page's tables: the value column of the group table, the value
// column of the hold table and the label of its HOLD FAIL row.
inline constexpr const char* kGroupColumnLabel = QT_TRANSLATE_NOOP("config::GroupPage", "GROUP");
inline constexpr const char* kHoldColumnLabel = QT_TRANSLATE_NOOP("config::GroupPage", "HOLD");
inline constexpr const char* kHoldFailRowLabel = QT_TRANSLATE_NOOP("config::GroupPage", "FAIL");

// The label of parameter word 0 to 16 (HOLD FAIL: "HOLD FAIL", from the hold
// table's column and row); empty for any other index.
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
