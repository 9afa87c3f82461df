/*
 * Builds the memory contents the simulator starts from and falls back to. FactoryMemory starts
 * from the default block and lets the scenario compute the taught rows, so a change to a default
 * also moves the demo colours.
 */
#include "sim/sensor_state.h"

#include "sensor/sensor_facts.h"
#include "sim/scenario.h"

namespace sim {

// Each value must lie in the range CheckParameterBlock accepts, with DynWinLo below DynWinHi;
// otherwise a fallback would itself be rejected at the next check.
ParameterBlock DefaultParameterBlock() {
    namespace W = config::Word;
    ParameterBlock b{};
    b[W::Power] = 500;
    b[W::PowerMode] = config::PowerMode::Stat;
    b[W::Average] = 1;
    b[W::EvaluationMode] = config::EvaluationMode::BestHit;
    b[W::HoldFail] = 10;
    b[W::IntLim] = 0;
    b[W::MaxVecNo] = 1;
    b[W::DigitalOutmode] = config::DigitalOutmode::DirectLo;
    b[W::Trigger] = config::Trigger::Cont;
    b[W::ExternTeach] = config::ExternTeach::Off;
    b[W::CalculationMode] = config::CalculationMode::XyInt2D;
    b[W::DynWinLo] = 3200;
    b[W::DynWinHi] = 3300;
    b[W::ColorGroup] = 0;
    b[W::LedMode] = config::LedMode::Dc;
    // Stage 5 has a gain of 1.0 in the scenario.
    b[W::Gain] = 5;
    b[W::Integral] = 1;
    return b;
}

TeachTable DefaultTeachTable() {
    TeachTable table{};
    for (int row = 0; row < config::kTeachRows; ++row) {
        for (int word = 0; word <= 4; ++word)
            TeachCell(table, row, word) = 1;
        TeachCell(table, row, config::TeachWord::Group) = 0;
        TeachCell(table, row, config::TeachWord::Hold) = 10;
        TeachCell(table, row, config::TeachWord::Spare) = SpareWordOfRow(row);
    }
    return table;
}

SensorMemory FactoryMemory() {
    SensorMemory memory;
    memory.factors = {sensor::kDefaultFactor, sensor::kDefaultFactor, sensor::kDefaultFactor};
    // Offsets equal to the dark levels make an unlit channel calibrate to 0, apart from noise.
    memory.offsets = DarkLevels();
    for (auto& set : memory.sets) {
        set.block = DefaultParameterBlock();
        set.block[config::Word::MaxVecNo] = 5;
        // Needs the block, factors and offsets filled in first, since the taught coordinates are
        // computed from them.
        set.table = DemoTeachTable(set.block, memory.factors, memory.offsets);
    }
    return memory;
}

} // namespace sim
