/*
 * Turns word indices of the parameter block and of a teach vector into the texts shown for them;
 * an index without a label gives an empty string.
 */
#include "config/parameter_labels.h"

#include "config/teach_table_view.h"

namespace config {

QString TableText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ParameterLabel(int word) {
    if (word < 0 || word >= kParameterWords)
        return {};
    return TableText(sensor::ParameterWordAt(word).label);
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
    // One-based, so that 0 can mean "no grid column": word 0 gives 1.
    return word >= 0 && word < kTeachGridWords ? word + 1 : 0;
}

} // namespace config
