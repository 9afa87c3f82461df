/*
 * Lists the words in which two configurations differ and turns the entries into text. The
 * comparison reads both models; a second pass lays over the list the numbers a file gave outside
 * the word range, which the 16-bit words cannot hold, so it runs after the comparison and on the
 * same two models. The text functions need only the entry itself.
 */
#include "config/parameter_compare.h"

#include "config/parameter_file.h"
#include "config/parameter_labels.h"

#include <algorithm>
#include <utility>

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

void AddValuesOutOfRange(std::vector<WordDifference>& differences, const ConfigurationModel& first,
                         const std::vector<ValueOutOfRange>& firstOutOfRange,
                         const ConfigurationModel& second,
                         const std::vector<ValueOutOfRange>& secondOutOfRange) {
    const int mode = first.word(Word::CalculationMode);
    // Finds the entry of a word or appends one filled from both models, so this pass adds no
    // second entry for a word. The reference points into the vector and a later append may move
    // it, so it is used at once and not kept.
    const auto entry = [&](int row, int word) -> WordDifference& {
        for (WordDifference& d : differences)
            if (d.row == row && d.word == word)
                return d;
        WordDifference added{row, word, 0, {}, 0, 0};
        if (row < 0) {
            added.name = ParameterLabel(word);
            added.first = first.word(word);
            added.second = second.word(word);
        } else {
            added.column = TeachGridColumn(word);
            added.name = TeachWordLabel(mode, word);
            added.first = first.teach(row, word);
            added.second = second.teach(row, word);
        }
        differences.push_back(added);
        return differences.back();
    };
    for (const ValueOutOfRange& item : firstOutOfRange)
        entry(item.row, item.word).first = item.value;
    // Example: both words hold 300, and the file behind second gave 66036, so its word is the
    // default 300. The comparison found nothing; the entry is added with 300 and 300, and second
    // then becomes 66036.
    for (const ValueOutOfRange& item : secondOutOfRange)
        entry(item.row, item.word).second = item.value;
    // Parameter words (row -1) first, then the vectors; each in word order.
    std::stable_sort(differences.begin(), differences.end(),
                     [](const WordDifference& a, const WordDifference& b) {
                         return std::pair(a.row, a.word) < std::pair(b.row, b.word);
                     });
}

QString RingText(const WordDifference& difference, bool first) {
    const qint64 value = first ? difference.first : difference.second;
    // Teach words have no ring text, and their index would pick an unrelated parameter word. The
    // range test has to precede the cast below: 65538 cut to 16 bits would be 2 and show the text
    // of setting 2.
    if (difference.row >= 0 || OutOfWordRange(value))
        return {};
    return TableText(sensor::RingTextOf(difference.word, static_cast<std::uint16_t>(value)));
}

QString DifferenceValue(const WordDifference& difference, bool first) {
    const qint64 number = first ? difference.first : difference.second;
    if (OutOfWordRange(number))
        return QStringLiteral("%1 (outside 0 to 65535)").arg(number);
    const QString value = QString::number(number);
    const QString ring = RingText(difference, first);
    return ring.isEmpty() ? value : value + QStringLiteral(" (") + ring + QLatin1Char(')');
}

QString DifferenceLine(const WordDifference& difference, const QString& firstKey,
                       const QString& secondKey) {
    // One arg call with all five texts fills the markers in a single pass, so a percent sign
    // inside a name or key is not taken for a marker.
    return QStringLiteral("%1: %2 %3, %4 %5")
        .arg(DifferencePlace(difference), firstKey, DifferenceValue(difference, true), secondKey,
             DifferenceValue(difference, false));
}

QString DifferencePlace(const WordDifference& difference) {
    if (difference.row < 0)
        return difference.name;
    QString place = QStringLiteral("row %1").arg(difference.row);
    if (difference.column > 0)
        place += QStringLiteral(" column %1").arg(difference.column);
    if (!difference.name.isEmpty())
        place += QLatin1Char(' ') + difference.name;
    return place;
}

} // namespace config
