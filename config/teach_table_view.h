// How the teach table is shown: the teach grid's value columns (words 0 to 4
// of each vector) under the labels of the calculation mode, and the default
// row colours of the teach grid, the group and hold tables and the row
// attributes.
#pragma once

#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

namespace config {

// Words 0 to 4 of each vector are the teach grid's value columns.
inline constexpr int kTeachGridWords = 5;

// The labels of the teach grid's value columns for a calculation mode
// (0 to 3; any other value gives those of mode 0).
QStringList TeachColumnLabels(int calculationMode);

inline constexpr std::size_t kRowColourCount = 45;

// Fifteen colours (0xRRGGBB) repeated three times: row r gets entry r.
inline constexpr std::array<std::uint32_t, kRowColourCount> DefaultRowColours = {
    0xFF0000, 0x80FF00, 0x0000FF, 0x000000, 0xFF80C0, 0xFFFF00, 0x808000, 0x800080,
    0x80FFFF, 0xFF0080, 0x400080, 0xFF00FF, 0x008000, 0x408080, 0x800000, //
    0xFF0000, 0x80FF00, 0x0000FF, 0x000000, 0xFF80C0, 0xFFFF00, 0x808000, 0x800080,
    0x80FFFF, 0xFF0080, 0x400080, 0xFF00FF, 0x008000, 0x408080, 0x800000, //
    0xFF0000, 0x80FF00, 0x0000FF, 0x000000, 0xFF80C0, 0xFFFF00, 0x808000, 0x800080,
    0x80FFFF, 0xFF0080, 0x400080, 0xFF00FF, 0x008000, 0x408080, 0x800000,
};

} // namespace config
