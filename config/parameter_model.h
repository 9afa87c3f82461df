// The configuration model: one parameter block and one teach table, the
// parameter set and memory target they travel with, and the 2D/3D teach
// layout conversion.
#pragma once

#include "sensor/parameter_codes.h"
#include "sensor/parameter_words.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace config {

using ParameterBlock = std::array<std::uint16_t, kParameterWords>;
using TeachVector = std::array<std::uint16_t, kTeachWordsPerRow>;
using TeachTable = std::array<TeachVector, kTeachRows>;

// Memory targets of SEND and GET.
namespace Memory {
inline constexpr int Ram = 1;
inline constexpr int Eeprom = 2;
inline constexpr int File = 3;
} // namespace Memory

struct ConfigurationModel {
    ParameterBlock block{};
    TeachTable table{}; // word 7 of each vector: as last received, 0 until then

    std::uint16_t word(int index) const { return block[static_cast<std::size_t>(index)]; }
    std::uint16_t& word(int index) { return block[static_cast<std::size_t>(index)]; }
    std::uint16_t teach(int row, int w) const {
        return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(w)];
    }
    std::uint16_t& teach(int row, int w) {
        return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(w)];
    }
    friend bool operator==(const ConfigurationModel&, const ConfigurationModel&) = default;
};

// The parameter file's tags and the defaults of its missing items, in word
// order, as the word table gives them.
inline constexpr std::array<std::string_view, kParameterWords> kParameterNames = [] {
    std::array<std::string_view, kParameterWords> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = sensor::kParameterWordTable[i].tag;
    return names;
}();
inline constexpr ParameterBlock kParameterFileDefaults = [] {
    ParameterBlock block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = sensor::kParameterWordTable[i].fileDefault;
    return block;
}();
inline constexpr std::uint16_t kCellDefault = 1;
inline constexpr std::uint16_t kGroupDefault = 0;
inline constexpr std::uint16_t kHoldDefault = 10;

// Index of the word with this name (case and surrounding blanks ignored), or -1.
int ParameterIndexOfTag(std::string_view tag);

// Rewrites words 2 to 4 of every vector when the calculation mode moves
// between a 2D and a 3D mode; any other change leaves the table as it is.
void ConvertTeachLayout(TeachTable& table, std::uint16_t oldMode, std::uint16_t newMode);

// Wire form: the block as 17 words, the table as 248 words, vector 0 first.
void BlockToWords(const ParameterBlock& block, std::uint16_t* words);
void WordsToBlock(const std::uint16_t* words, ParameterBlock& block);
void TableToWords(const TeachTable& table, std::uint16_t* words);
void WordsToTable(const std::uint16_t* words, TeachTable& table);

} // namespace config
