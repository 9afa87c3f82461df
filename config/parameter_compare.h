// Word-by-word comparison of two configurations as a parameter file holds
// them: the 17 parameter words and words 0 to 6 of the 31 teach vectors (the
// spare word 7 is not in a file and is not compared).
#pragma once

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
    std::uint16_t first = 0;
    std::uint16_t second = 0;

    friend bool operator==(const WordDifference&, const WordDifference&) = default;
};

// The words in which second differs from first: parameter words in word
// order, then the teach vectors, vector 0 first. Teach words are named under
// the calculation mode of first (the two may differ; then CALCMODE is one of
// the differences).
std::vector<WordDifference> CompareConfigurations(const ConfigurationModel& first,
                                                  const ConfigurationModel& second);

// Where a difference is: "POWER", "row 3 column 3 CTO", "row 3 GROUP".
QString DifferencePlace(const WordDifference& difference);

} // namespace config
