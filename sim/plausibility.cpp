/*
 * Pulls the words of parameter blocks, teach tables and calibration triples back into range in
 * place and counts the replacements. The checks pass their words by reference to one range helper
 * and add up its results. Factors and offsets have checks of their own, which the pass over a
 * whole memory image does not run.
 */
#include "sim/plausibility.h"

#include "sensor/sensor_facts.h"

namespace sim {
namespace {

namespace W = config::Word;

constexpr std::uint16_t kMaxAverage = 250;
constexpr std::uint16_t kMaxHoldTime = 5000;

// Both bounds are accepted. A word outside them gets the fallback, not the nearer bound, so an
// Average of 300 becomes the default rather than 250.
int Limit(std::uint16_t& word, std::uint16_t low, std::uint16_t high, std::uint16_t fallback) {
    if (word >= low && word <= high)
        return 0;
    word = fallback;
    return 1;
}

} // namespace

int CheckParameterBlock(ParameterBlock& block) {
    const ParameterBlock d = DefaultParameterBlock();
    int changed = 0;
    auto limit = [&](int index, std::uint16_t low, std::uint16_t high) {
        changed += Limit(block[static_cast<std::size_t>(index)], low, high,
                         d[static_cast<std::size_t>(index)]);
    };
    limit(W::Power, 0, config::kMaxPower);
    // Like the other modes checked from 0, this one is accepted up to the value named here; a mode
    // numbered higher would be reset until the bound is raised.
    limit(W::PowerMode, 0, config::PowerMode::Dyn);
    limit(W::Average, 1, kMaxAverage);
    limit(W::EvaluationMode, 0, config::EvaluationMode::Col5);
    limit(W::HoldFail, 0, kMaxHoldTime);
    limit(W::IntLim, 0, sensor::kFullScale);
    limit(W::MaxVecNo, 0, config::kTeachRows);
    limit(W::DigitalOutmode, 0, config::DigitalOutmode::DirectHi);
    limit(W::Trigger, 0, config::Trigger::Para);
    limit(W::ExternTeach, 0, config::ExternTeach::Dyn1);
    limit(W::CalculationMode, 0, config::CalculationMode::SiM3D);
    limit(W::DynWinLo, 0, sensor::kFullScale);
    limit(W::DynWinHi, 0, sensor::kFullScale);
    // The window must be open: an empty or inverted one falls back as a whole.
    if (block[W::DynWinLo] >= block[W::DynWinHi]) {
        // Counts a word only if it differs from its default, so one that the range checks above
        // have just reset is not counted twice.
        changed += (block[W::DynWinLo] != d[W::DynWinLo]) + (block[W::DynWinHi] != d[W::DynWinHi]);
        block[W::DynWinLo] = d[W::DynWinLo];
        block[W::DynWinHi] = d[W::DynWinHi];
    }
    limit(W::ColorGroup, 0, 1);
    limit(W::LedMode, 0, config::LedMode::Off);
    limit(W::Gain, config::Gain::Amp1, config::Gain::Amp8);
    limit(W::Integral, 0, config::kMaxIntegral);
    return changed;
}

int CheckTeachTable(TeachTable& table) {
    int changed = 0;
    for (int row = 0; row < config::kTeachRows; ++row) {
        for (int word = 0; word <= 4; ++word)
            changed += Limit(TeachCell(table, row, word), 0, sensor::kFullScale, 1);
        changed +=
            Limit(TeachCell(table, row, config::TeachWord::Group), 0, config::kTeachRows - 1, 0);
        changed += Limit(TeachCell(table, row, config::TeachWord::Hold), 0, kMaxHoldTime, 10);
        // The spare word is stored as written.
    }
    return changed;
}

// A factor of 0 is in range and stays, which makes that calibrated channel read 0.
int CheckFactors(Triple& factors) {
    int changed = 0;
    for (auto& factor : factors)
        changed += Limit(factor, 0, sensor::kMaxFactor, sensor::kDefaultFactor);
    return changed;
}

int CheckOffsets(Triple& offsets) {
    int changed = 0;
    for (auto& offset : offsets)
        changed += Limit(offset, 0, sensor::kMaxOffset, 0);
    return changed;
}

int CheckParameterSets(SensorMemory& memory) {
    int changed = 0;
    for (auto& set : memory.sets)
        changed += CheckParameterBlock(set.block) + CheckTeachTable(set.table);
    return changed;
}

} // namespace sim
