/*
 * Finds parameter words by their file tag, rearranges teach vectors between the 2D and 3D layouts,
 * and copies block and table to and from flat word arrays. The functions keep no state of their
 * own and work on what the caller passes in.
 */
#include "config/parameter_model.h"

#include <cctype>

namespace config {

namespace {
// The casts are needed because std::isspace is undefined for negative char values. The result is a
// view into the caller's text, not a copy.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

int ParameterIndexOfTag(std::string_view tag) {
    const std::string_view trimmed = Trim(tag);
    for (const sensor::ParameterWord& w : sensor::kParameterWordTable)
        if (EqualNoCase(trimmed, w.tag))
            return w.index;
    return -1;
}

void ConvertTeachLayout(TeachTable& table, std::uint16_t oldMode, std::uint16_t newMode) {
    const bool old3D = CalculationMode::Is3D(oldMode);
    const bool new3D = CalculationMode::Is3D(newMode);
    // Modes of the same kind share a layout; converting here would wrongly swap words 2 and 3.
    if (old3D == new3D)
        return;
    for (TeachVector& v : table) {
        const std::uint16_t w2 = v[2];
        const std::uint16_t w3 = v[3];
        // Words 2 to 4 of 5, 900, 7 become 900, 5, 1 in 3D and 5, 900, 5 on the way back, so the
        // separate word 4 is lost.
        if (new3D) { // intensity to word 2, colour tolerance becomes the single tolerance
            v[2] = w3;
            v[3] = w2;
            v[4] = 1;
        } else { // the single tolerance becomes both tolerances
            v[3] = w2;
            v[2] = w3;
            v[4] = w3;
        }
    }
}

void BlockToWords(const ParameterBlock& block, std::uint16_t* words) {
    for (std::size_t i = 0; i < block.size(); ++i)
        words[i] = block[i];
}

void WordsToBlock(const std::uint16_t* words, ParameterBlock& block) {
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = words[i];
}

void TableToWords(const TeachTable& table, std::uint16_t* words) {
    // Row after row without gaps: with 8 words per row, word 3 of row 2 lands at index 19. The
    // array's size is not checked.
    for (std::size_t r = 0; r < table.size(); ++r)
        for (std::size_t w = 0; w < table[r].size(); ++w)
            words[r * kTeachWordsPerRow + w] = table[r][w];
}

void WordsToTable(const std::uint16_t* words, TeachTable& table) {
    for (std::size_t r = 0; r < table.size(); ++r)
        for (std::size_t w = 0; w < table[r].size(); ++w)
            table[r][w] = words[r * kTeachWordsPerRow + w];
}

} // namespace config
