// Word-by-word comparison of two configurations as a parameter file holds
// them: the 17 parameter words and words 0 to 6 of the 31 teach vectors (the
// spare word 7 is not in a file and is not compared).
#pragma once

#include "config/parameter_file.h"
#include "config/parameter_model.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace config {

// One word that differs, named as the parameter and group pages label it.
struct WordDifference {
    int row = -1;   // teach vector 0 to 30; -1 for a parameter word
    int word = 0;   // index in the parameter block or in the vector
    int column = 0; // teach grid column 1 to 5 of teach words 0 to 4, else 0
    QString name;   // POWER, MAXCOL-No., CTO, GROUP, HOLD, ...
    // The two values; a file's value outside 0 to 65535 stands as the file
    // gives it.
    qint64 first = 0;
    qint64 second = 0;

    friend bool operator==(const WordDifference&, const WordDifference&) = default;
};

// The words in which second differs from first: parameter words in word
// order, then the teach vectors, vector 0 first. Teach words are named under
// the calculation mode of first (the two may differ; then CALCMODE is one of
// the differences).
std::vector<WordDifference> CompareConfigurations(const ConfigurationModel& first,
                                                  const ConfigurationModel& second);

// Makes each file value outside 0 to 65535 a difference of its own (the
// file's word holds its default): found in first or second, it replaces
// any difference of that word. The list stays in word order.
void AddValuesOutOfRange(std::vector<WordDifference>& differences, const ConfigurationModel& first,
                         const std::vector<ValueOutOfRange>& firstOutOfRange,
                         const ConfigurationModel& second,
                         const std::vector<ValueOutOfRange>& secondOutOfRange);

// Where a difference is: "POWER", "row 3 column 3 CTO", "row 3 GROUP".
QString DifferencePlace(const WordDifference& difference);

// Whether a value lies outside the words' 0 to 65535 (a file's value).
constexpr bool OutOfWordRange(qint64 value) {
    return value < 0 || value > 0xFFFF;
}

// One side's value as printed: "2", "2 (X Y INT - 3D)" for a coded word,
// "66036 (outside 0 to 65535)".
QString DifferenceValue(const WordDifference& difference, bool first);
// One line for a difference: "NAME: firstKey V, secondKey W", each value as
// DifferenceValue gives it.
QString DifferenceLine(const WordDifference& difference, const QString& firstKey,
                       const QString& secondKey);
// The ring text of a coded parameter word's value; empty for other words.
QString RingText(const WordDifference& difference, bool first);

} // namespace config
