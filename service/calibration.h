// White-light calibration on the PC: the raw spread of a frame, the averages
// of 100 frames, the factors that bring a white target to the set value, and
// the calculation's flow with its two questions, checks and messages.
#pragma once

#include "measure/measurement_frame.h"
#include "sensor/sensor_facts.h"

#include <array>
#include <cstdint>
#include <functional>

namespace com232 {
class Com232;
}
namespace toolkit {
class Dialogs;
}

namespace service {

// Red, green, blue.
using Triple = std::array<std::uint16_t, 3>;

// The factors' scale and limits are the sensor's: sensor::kFactorScale,
// sensor::kDefaultFactor, sensor::kMaxFactor.
inline constexpr int kCalibrationFrames = 100;
// The calculate button changes colour every fifth frame: red, light grey, ...
inline constexpr int kBlinkEvery = 5;
inline constexpr std::uint32_t kBlinkRed = 0xFF0000;
inline constexpr std::uint32_t kBlinkGrey = 0xE0E0E0;

// Largest minus smallest of the frame's three raw values.
std::uint16_t RawDelta(const measure::MeasurementFrame& frame);

// Raw red, green, blue and raw delta, each averaged over the frames.
struct RawAverages {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t delta = 0;
};

// Four 32-bit sums; the averages divide by the full frame count (truncating).
class RawSums {
public:
    void Add(const measure::MeasurementFrame& frame);
    RawAverages Averages(int frameCount = kCalibrationFrames) const;

private:
    std::uint32_t red_ = 0, green_ = 0, blue_ = 0, delta_ = 0;
};

enum class CalibrationCheck { Passed, DeltaTooHigh, FactorOutOfRange };

struct FactorResult {
    CalibrationCheck check = CalibrationCheck::Passed;
    Triple factors{}; // valid only when the check passed
};

// CF = set value x 1024 / raw average (an average of 0 counts as 1), in red,
// green, blue order. An average delta above maxDelta fails first; a full
// 32-bit quotient above 4096 fails the range check.
FactorResult ComputeFactors(const RawAverages& averages, std::uint16_t setValue,
                            std::uint16_t maxDelta);

// The popup that tells the outcome of the checks.
struct CalibrationMessage {
    const char* title;
    const char* text;
};
CalibrationMessage MessageFor(CalibrationCheck check);

// What the measurement needs from the screen.
struct MeasureHooks {
    std::function<void(std::uint32_t colour)> Blink; // the calculate button
    // Each frame measured: the session holds it, the raw display shows it.
    std::function<void(const measure::MeasurementFrame& frame)> FrameTaken;
};

// Exchanges order 8 a hundred times, takes each frame and adds its raw values
// to the sums. Ends at the first failed exchange (already reported) with -1:
// a calculation over fewer frames would lower the averages unnoticed.
int MeasureRawAverages(com232::Com232& link, const MeasureHooks& hooks, RawAverages& averages);

// What the calculation flow needs from the page.
struct CalculationHooks {
    MeasureHooks measure;
    std::function<std::uint16_t()> SetValue;
    std::function<std::uint16_t()> MaxDelta;
    std::function<void(const Triple& factors)> ShowFactors; // into the CF boxes
    std::function<void()> SendFactors;                      // send CF with the boxes' values
};

enum class CalculationEnd {
    Abandoned, // an exchange of the measurement failed: nothing sent, no GO
    Sent,      // the boxes' factors were sent; GO is to start
};

// The calculation after the operator confirmed the white target, with the
// buttons dimmed: GoRunning 0, "CONFIRM CALCULATION!" (no: a hint, then the
// unchanged factors are sent), the measurement, the checks and their
// message, and the factors in the boxes sent after every outcome.
CalculationEnd CalculateFactors(com232::Com232& link, toolkit::Dialogs& dialogs,
                                const CalculationHooks& hooks);

} // namespace service
