// Deterministic measurement scenario: a cycle of target colours under the
// sensor's light, with seeded noise, turned into measurement frames.
//
// Raw channel = dark level + reflectance x channel sensitivity x POWER/1000
//               x gain of the GAIN stage x LED factor x 6000 + noise, 0..4095.
// POWER MODE DYN sets the power so that the brightest channel sits in the
// middle of DYNWIN LO..HI. LED OFF (and TRIGGER TRANS with the input low)
// leaves only the dark level. Calibrated = (raw - offset) x factor / 1024.
// The trigger input is a square wave of 8 frames high, 8 frames low.
// TEMP is in tenths of a degree Celsius: 35.0 C with a slow drift of +-1.5 C.
#pragma once

#include "sim/evaluation.h"
#include "sim/sensor_state.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

inline constexpr int kFrameWords = sensor::kFrameColumnCount;
using MeasurementFrame = std::array<std::uint16_t, kFrameWords>;

namespace FrameWord {
inline constexpr int Red = 0, Green = 1, Blue = 2, First = 3, Second = 4, Third = 5, DeltaC = 6,
                     Colour = 7, Group = 8, Trigger = 9, Temp = 10, RawRed = 11, RawGreen = 12,
                     RawBlue = 13;
}

struct TargetColour {
    const char* name;
    Rgb reflectance; // per mille
};

// The cycle of targets; the first five are taught in the demo teach table.
const std::array<TargetColour, 6>& ScenarioTargets();

// Dark level of the receiver, what offset detection finds.
Triple DarkLevels();

// Noise-free raw signal of a target under the given parameters.
Rgb RawSignal(const Rgb& reflectance, const ParameterBlock& block, bool transmitterOn);
Rgb Calibrate(const Rgb& raw, const Triple& factors, const Triple& offsets);

// Teach table of the fresh EEPROM: rows 0..4 taught (X Y INT 2D) to the first
// five targets as the default block and calibration see them.
TeachTable DemoTeachTable(const ParameterBlock& block, const Triple& factors,
                          const Triple& offsets);

// Changes of one scenario colour over time, counted in frames measured: from
// frame `from` on, its red reflectance moves by `driftPerKilo` per mille every
// 1000 frames (its mean drifts slowly), and its noise is `noiseFactor` times
// as wide.
struct ColourChange {
    int colour = 0; // index into ScenarioTargets()
    double driftPerKilo = 0;
    double noiseFactor = 1;
    std::uint64_t from = 0;
};

struct SelfCalibration {
    Triple factors{};
    std::uint16_t setValue = 0;
    std::uint16_t maximumDelta = 0;
};

class Scenario {
public:
    explicit Scenario(std::uint32_t seed, int framesPerTarget = 100,
                      std::vector<ColourChange> changes = {});

    // One measurement with the current RAM contents; advances the scenario.
    MeasurementFrame Measure(const SensorMemory& ram);

    // Factors that bring the current target to the set value on every channel.
    SelfCalibration Calibrate(const SensorMemory& ram) const;

    // Scan cycle counters: A = measuring window in 100 us ticks, B = scans in it.
    std::array<std::int32_t, 2> CycleCounters(const ParameterBlock& block) const;

    std::uint64_t FrameIndex() const { return frame_; }
    int TargetIndex() const;
    bool TriggerInput() const;

private:
    int Noise(int channel, int amplitude) const;
    // The current target's reflectance and noise factor after the changes.
    Rgb Reflectance(double& noiseFactor) const;

    std::uint32_t seed_;
    int framesPerTarget_;
    std::vector<ColourChange> changes_;
    std::uint64_t frame_ = 0;
};

} // namespace sim
