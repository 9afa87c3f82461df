// Memory of the simulated sensor: two parameter sets and the calibration in
// RAM, and the EEPROM image they are stored into and loaded from.
#pragma once

#include "sensor/frame_columns.h"
#include "sensor/parameter_codes.h"
#include "sensor/parameter_words.h"

#include <array>
#include <cstdint>

namespace sim {

using ParameterBlock = std::array<std::uint16_t, config::kParameterWords>;
using TeachTable = std::array<std::uint16_t, config::kTeachWords>;
using Triple = std::array<std::uint16_t, 3>;

struct ParameterSet {
    ParameterBlock block{};
    TeachTable table{};
    bool operator==(const ParameterSet&) const = default;
};

struct SensorMemory {
    std::array<ParameterSet, 2> sets{};
    Triple factors{};
    Triple offsets{};
    bool operator==(const SensorMemory&) const = default;
};

struct SensorState {
    SensorMemory ram;
    SensorMemory eeprom;
    int baudIndex = 4;
    bool triggeredSending = false;
};

// The parameter file defaults: what the plausibility check falls back to.
ParameterBlock DefaultParameterBlock();
// Rows of file defaults (cells 1, GROUP 0, HOLD 10); spare word 0x7000 + row.
TeachTable DefaultTeachTable();

// Spare word the sensor gives a teach row when it creates the table.
constexpr std::uint16_t SpareWordOfRow(int row) {
    return static_cast<std::uint16_t>(0x7000 + row);
}

// What a fresh simulator EEPROM holds: the file defaults, except that
// MAX VEC NO is 5 and rows 0..4 are taught to the demo scenario's colours.
SensorMemory FactoryMemory();

inline std::uint16_t& TeachCell(TeachTable& table, int row, int word) {
    return table[static_cast<std::size_t>(row * config::kTeachWordsPerRow + word)];
}
inline std::uint16_t TeachCell(const TeachTable& table, int row, int word) {
    return table[static_cast<std::size_t>(row * config::kTeachWordsPerRow + word)];
}

} // namespace sim
