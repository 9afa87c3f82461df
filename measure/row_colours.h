// The colours of the teach rows as the views draw them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace measure {

// RowColours: entry r is the colour of teach row r (0xRRGGBB).
inline constexpr std::size_t kRowColourSlots = 45;
using RowColourTable = std::array<std::uint32_t, kRowColourSlots>;

} // namespace measure
