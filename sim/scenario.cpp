/*
 * Simulates a sensor looking at a repeating cycle of coloured targets. A measurement turns
 * reflectance into a raw signal, adds noise, applies the calibration, computes coordinates and
 * evaluates them against the teach table. Target, trigger input, noise and temperature all derive
 * from one frame counter, which only a measurement advances, so equal seeds, settings and call
 * sequences give equal frames. Self-calibration and the cycle counters read that counter without
 * moving it.
 */
#include "sim/scenario.h"

#include "sensor/sensor_facts.h"
#include "sim/sim_defaults.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace sim {
namespace {

namespace W = config::Word;
namespace T = config::TeachWord;

constexpr int kFullScale = sensor::kFullScale;
constexpr double kSignalScale = 6000.0;
constexpr std::array<double, 3> kSensitivity{1.00, 0.92, 0.80};
constexpr std::array<double, 8> kGainOfStage{0.25, 0.35, 0.5, 0.7, 0.85, 1.0, 1.4, 2.0};
constexpr std::array<double, 4> kLedFactor{1.0, 0.9, 0.8, 0.0}; // DC, AC, PULSE, OFF
constexpr std::uint16_t kDemoCto = 80;
constexpr std::uint16_t kDemoIto = 400;

// Scrambles the bits so that neighbouring inputs, such as successive frame numbers, give unrelated
// values. The arithmetic relies on unsigned wrap-around.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

int Clamp(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, kFullScale);
}

// A mode beyond the table uses its last entry, 0.0, and so counts as light off.
double LedFactor(const ParameterBlock& block) {
    return kLedFactor[std::min<std::size_t>(block[W::LedMode], kLedFactor.size() - 1)];
}

double GainFactor(const ParameterBlock& block) {
    return kGainOfStage[std::min<std::size_t>(block[W::Gain], kGainOfStage.size() - 1)];
}

} // namespace

const std::array<TargetColour, 6>& ScenarioTargets() {
    static const std::array<TargetColour, 6> targets{{
        {"red", {850, 180, 120}},
        {"green", {150, 700, 200}},
        {"blue", {120, 250, 800}},
        {"yellow", {850, 800, 150}},
        {"white", {950, 950, 950}},
        {"grey", {300, 300, 300}}, // not taught: shows the failure colour
    }};
    return targets;
}

Triple DarkLevels() {
    return {38, 45, 41};
}

// The two divisions by 1000 in perPower scale the per mille reflectance and the power. With gain
// and LED factor 1.0, perPower is 0.006, so a red reflectance of 850 at power 500 gives 38 + 850 x
// 500 x 0.006 = 2588.
Rgb RawSignal(const Rgb& reflectance, const ParameterBlock& block, bool transmitterOn) {
    const Triple dark = DarkLevels();
    const std::array<int, 3> r{reflectance.red, reflectance.green, reflectance.blue};
    double power = std::min<int>(block[W::Power], config::kMaxPower);
    const double perPower = GainFactor(block) * LedFactor(block) * kSignalScale / 1000.0 / 1000.0;
    // With the LED off perPower is 0, and the test keeps it out of the division below.
    if (block[W::PowerMode] == config::PowerMode::Dyn && perPower > 0) {
        // Regulate the brightest channel into the middle of the window.
        const int brightest = *std::max_element(r.begin(), r.end());
        // For a window of 3000 to 3600 the target is 3300; at reflectance 850 and perPower 0.006
        // the power becomes 3300 / 5.1, about 647.
        const double target = (block[W::DynWinLo] + block[W::DynWinHi]) / 2.0;
        if (brightest > 0)
            power = std::clamp(target / (brightest * perPower), 0.0, double(config::kMaxPower));
    }
    // Comes after the regulation so that a dark transmitter overrides the power chosen there.
    if (!transmitterOn)
        power = 0;
    std::array<int, 3> out{};
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = Clamp(dark[c] + r[c] * kSensitivity[c] * power * perPower);
    return {out[0], out[1], out[2]};
}

// A value below its offset counts as 0, and the division drops the fraction. Raw 2588 with offset
// 38 and factor 1024 gives 2550; factor 2048 would give 5100, which is cut to full scale.
Rgb Calibrate(const Rgb& raw, const Triple& factors, const Triple& offsets) {
    auto one = [](int value, int factor, int offset) {
        const long long corrected = std::max(0, value - offset);
        return static_cast<int>(
            std::min<long long>(corrected * factor / sensor::kFactorScale, kFullScale));
    };
    return {one(raw.red, factors[0], offsets[0]), one(raw.green, factors[1], offsets[1]),
            one(raw.blue, factors[2], offsets[2])};
}

TeachTable DemoTeachTable(const ParameterBlock& block, const Triple& factors,
                          const Triple& offsets) {
    // Rows after the five taught ones keep these defaults.
    TeachTable table = DefaultTeachTable();
    for (int row = 0; row < 5; ++row) {
        const Rgb raw =
            RawSignal(ScenarioTargets()[static_cast<std::size_t>(row)].reflectance, block, true);
        // The mode is fixed, whatever the block selects, because the cells filled below hold X, Y
        // and INT.
        const Coordinates c =
            ComputeCoordinates(Calibrate(raw, factors, offsets), config::CalculationMode::XyInt2D);
        TeachCell(table, row, T::X) = static_cast<std::uint16_t>(c.first);
        TeachCell(table, row, T::Y) = static_cast<std::uint16_t>(c.second);
        TeachCell(table, row, T::Cto2D) = kDemoCto;
        TeachCell(table, row, T::Int2D) = static_cast<std::uint16_t>(c.third);
        TeachCell(table, row, T::Ito2D) = kDemoIto;
        // Rows 0 and 1 share group 0, rows 2 and 3 group 1, and row 4 gets group 2.
        TeachCell(table, row, T::Group) = static_cast<std::uint16_t>(row / 2);
    }
    return table;
}

// At least one frame per target, since TargetIndex divides by this number.
Scenario::Scenario(std::uint32_t seed, int framesPerTarget, std::vector<ColourChange> changes)
    : seed_(seed), framesPerTarget_(std::max(1, framesPerTarget)), changes_(std::move(changes)) {}

// Changes for the same colour add up: drifts are summed step by step and noise factors multiplied.
// A drift of 50 from frame 1000 has raised red from 850 to 950 at frame 3000. The frames counted
// include those spent on other targets.
Rgb Scenario::Reflectance(double& noiseFactor) const {
    const int target = TargetIndex();
    Rgb reflectance = ScenarioTargets()[static_cast<std::size_t>(target)].reflectance;
    noiseFactor = 1;
    for (const ColourChange& change : changes_) {
        if (change.colour != target || frame_ < change.from)
            continue;
        const double frames = static_cast<double>(frame_ - change.from);
        reflectance.red = std::clamp(
            static_cast<int>(std::lround(reflectance.red + change.driftPerKilo * frames / 1000.0)),
            0, 1000);
        noiseFactor *= change.noiseFactor;
    }
    return reflectance;
}

// With 100 frames per target, frame 250 shows index 2 and frame 600 starts again at index 0.
int Scenario::TargetIndex() const {
    return static_cast<int>((frame_ / static_cast<std::uint64_t>(framesPerTarget_)) %
                            ScenarioTargets().size());
}

bool Scenario::TriggerInput() const {
    return (frame_ / 8) % 2 == 0;
}

int Scenario::Noise(int channel, int amplitude) const {
    if (amplitude <= 0)
        return 0;
    // Multiplying the frame by 4 leaves room for channels 0 to 3, so no two channels or frames
    // share a hash input.
    const std::uint64_t h =
        SplitMix(SplitMix(seed_) ^ (frame_ * 4 + static_cast<unsigned>(channel)));
    // Maps the hash to -amplitude..amplitude: for 10, the remainder 0..20 is shifted to -10..10.
    return static_cast<int>(h % static_cast<std::uint64_t>(2 * amplitude + 1)) - amplitude;
}

MeasurementFrame Scenario::Measure(const SensorMemory& ram) {
    // Read once, so that the set chosen, the transmitter state and the reported trigger word
    // agree.
    const bool input = TriggerInput();
    // TRIGGER PARA of set 0 lets the input choose the set the sensor works with.
    const bool para = ram.sets[0].block[W::Trigger] == config::Trigger::Para;
    const ParameterSet& set = ram.sets[para && input ? 1 : 0];
    const ParameterBlock& block = set.block;
    const bool transmitterOn = block[W::Trigger] != config::Trigger::Trans || input;

    // Reflectance fills this in during the next statement, so the amplitude has to be computed
    // after it. At factor 1, an Average of 4 narrows the noise from 10 to 5.
    double noiseFactor = 1;
    const Rgb ideal = RawSignal(Reflectance(noiseFactor), block, transmitterOn);
    // Averaging over more scans lowers the noise.
    const int amplitude = static_cast<int>(
        std::lround(10.0 * noiseFactor / std::sqrt(std::max<int>(1, block[W::Average]))));
    // Clamped again because noise can push an ideal value near 0 or full scale out of range.
    const Rgb raw{Clamp(ideal.red + Noise(0, amplitude)), Clamp(ideal.green + Noise(1, amplitude)),
                  Clamp(ideal.blue + Noise(2, amplitude))};
    // The qualifier is needed: inside the class, the member Calibrate hides the free function.
    const Rgb calibrated = sim::Calibrate(raw, ram.factors, ram.offsets);
    const Coordinates c = ComputeCoordinates(calibrated, block[W::CalculationMode]);
    const Evaluation e = Evaluate(c, block, set.table);

    // One swing takes 600 frames; at frame 150 the drift is +15 and the temperature word 365.
    const double drift =
        15.0 * std::sin(2.0 * std::numbers::pi * static_cast<double>(frame_) / 600.0);
    MeasurementFrame f{};
    f[FrameWord::Red] = static_cast<std::uint16_t>(calibrated.red);
    f[FrameWord::Green] = static_cast<std::uint16_t>(calibrated.green);
    f[FrameWord::Blue] = static_cast<std::uint16_t>(calibrated.blue);
    f[FrameWord::First] = static_cast<std::uint16_t>(c.first);
    f[FrameWord::Second] = static_cast<std::uint16_t>(c.second);
    f[FrameWord::Third] = static_cast<std::uint16_t>(c.third);
    f[FrameWord::DeltaC] = static_cast<std::uint16_t>(e.deltaC);
    f[FrameWord::Colour] = e.colour;
    f[FrameWord::Group] = e.group;
    f[FrameWord::Trigger] = input ? 1 : 0;
    f[FrameWord::Temp] = static_cast<std::uint16_t>(350 + std::lround(drift));
    f[FrameWord::RawRed] = static_cast<std::uint16_t>(raw.red);
    f[FrameWord::RawGreen] = static_cast<std::uint16_t>(raw.green);
    f[FrameWord::RawBlue] = static_cast<std::uint16_t>(raw.blue);
    // Advances last, because the trigger, target, noise and temperature above must all belong to
    // the same frame.
    ++frame_;
    return f;
}

// Works on set 0 even when the trigger input selects the other set, with the transmitter on and
// the target's listed reflectance, without noise or colour changes.
SelfCalibration Scenario::Calibrate(const SensorMemory& ram) const {
    const ParameterBlock& block = ram.sets[0].block;
    const Rgb raw = RawSignal(
        ScenarioTargets()[static_cast<std::size_t>(TargetIndex())].reflectance, block, true);
    const std::array<int, 3> values{raw.red, raw.green, raw.blue};
    SelfCalibration result;
    result.setValue = kSelfCalibrationSetValue;
    for (std::size_t c = 0; c < 3; ++c) {
        // At least 1, so a channel at or below its offset does not divide by zero.
        const int signal = std::max(1, values[c] - ram.offsets[c]);
        // A signal of half the set value gets factor 2048, which doubles it. Weak channels stop at
        // the largest factor and stay below the set value.
        result.factors[c] = static_cast<std::uint16_t>(std::min<long long>(
            static_cast<long long>(result.setValue) * sensor::kFactorScale / signal,
            sensor::kMaxFactor));
    }
    // The spread is taken from the raw values, before offsets and factors.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    result.maximumDelta = static_cast<std::uint16_t>(*high - *low);
    return result;
}

std::array<std::int32_t, 2> Scenario::CycleCounters(const ParameterBlock& block) const {
    // One scan takes 100 us plus 25 us per averaged and 4 us per integrated value.
    const double cycleUs =
        100.0 + 25.0 * std::max<int>(1, block[W::Average]) + 4.0 * block[W::Integral];
    constexpr std::int32_t kWindowTicks = 80000; // 8 s in 100 us ticks
    // Shifts the count by -2 to 2 scans; the shift stays the same until the next measurement.
    const std::int32_t jitter = static_cast<std::int32_t>(SplitMix(seed_ ^ frame_) % 5) - 2;
    // With Average 1 and Integral 0 a scan takes 125 us, so the window holds 80000 x 100 / 125 =
    // 64000 scans before the jitter.
    const auto scans =
        static_cast<std::int32_t>(std::lround(kWindowTicks * 100.0 / cycleUs)) + jitter;
    return {kWindowTicks, std::max<std::int32_t>(1, scans)};
}

} // namespace sim
