/*
 * Compares two configurations word by word and turns a difference into a short place text. The
 * records carry the row, column and label, so the place text is built from the record alone,
 * without going back to either model.
 */
#include "config/parameter_compare.h"

#include "config/parameter_file.h"
#include "config/parameter_labels.h"

namespace config {

std::vector<WordDifference> CompareConfigurations(const ConfigurationModel& first,
                                                  const ConfigurationModel& second) {
    std::vector<WordDifference> differences;
    for (int w = 0; w < kParameterWords; ++w) {
        if (first.word(w) != second.word(w))
            differences.push_back({-1, w, 0, ParameterLabel(w), first.word(w), second.word(w)});
    }
    const int mode = first.word(Word::CalculationMode);
    for (int row = 0; row < kTeachRows; ++row) {
        for (int w = 0; w < kStoredTeachWords; ++w) {
            if (first.teach(row, w) != second.teach(row, w))
                differences.push_back({row, w, TeachGridColumn(w), TeachWordLabel(mode, w),
                                       first.teach(row, w), second.teach(row, w)});
        }
    }
    return differences;
}

QString DifferencePlace(const WordDifference& difference) {
    if (difference.row < 0)
        return difference.name;
    QString place = QStringLiteral("row %1").arg(difference.row);
    if (difference.column > 0)
        place += QStringLiteral(" column %1").arg(difference.column);
    // The name can be empty: word 4 has no label in the 3D modes. Row 3 then reads "row 3 column
    // 5", without a trailing blank.
    if (!difference.name.isEmpty())
        place += QLatin1Char(' ') + difference.name;
    return place;
}

} // namespace config
