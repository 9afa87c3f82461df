/*
 * Maps word numbers of the model to the texts and grid columns shown to the operator, answering
 * numbers outside the known range with an empty text or column 0.
 */
#include "config/parameter_labels.h"

#include "config/teach_table_view.h"

namespace config {

QString ParameterLabel(int word) {
    if (word < 0 || word >= kParameterWords)
        return {};
    // Must come before the table lookup, since the entry for this word in kParameterLabels is a
    // null pointer.
    if (word == Word::HoldFail) // the hold table's HOLD column, FAIL row
        return QString::fromLatin1(kHoldColumnLabel) + QLatin1Char(' ') +
               QString::fromLatin1(kHoldFailRowLabel);
    return QString::fromLatin1(kParameterLabels[static_cast<std::size_t>(word)]);
}

QString TeachWordLabel(int calculationMode, int word) {
    if (word >= 0 && word < kTeachGridWords)
        return TeachColumnLabels(calculationMode).value(word);
    if (word == TeachWord::Group)
        return QString::fromLatin1(kGroupColumnLabel);
    if (word == TeachWord::Hold)
        return QString::fromLatin1(kHoldColumnLabel);
    return {};
}

int TeachGridColumn(int word) {
    return word >= 0 && word < kTeachGridWords ? word + 1 : 0;
}

} // namespace config
