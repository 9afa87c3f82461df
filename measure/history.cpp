/*
 * Keeps the strip chart buffers and derives the intensity band drawn with them. UpdateHistory
 * drops the oldest sample and writes the newest at the end, so the buffers keep their length.
 */
#include "measure/history.h"

#include "sensor/parameter_codes.h"

#include <algorithm>

namespace measure {

Band IntensityBand(std::uint16_t teachInt, std::uint16_t tolerance) {
    // The sum is made in int: 4000 + 200 gives 4200, cut to 4095, and 100 - 200 gives -100, raised
    // to 0.
    const int upper = std::min<int>(teachInt + tolerance, kHistoryBandMax);
    const int lower = std::max<int>(teachInt - tolerance, 0);
    return {static_cast<std::uint16_t>(upper), static_cast<std::uint16_t>(lower)};
}

namespace {

void Append(std::array<double, kHistoryLength>& buffer, double a, double b, double c) {
    std::shift_left(buffer.begin(), buffer.end(), 3);
    buffer[kHistoryLength - 3] = a;
    buffer[kHistoryLength - 2] = b;
    buffer[kHistoryLength - 1] = c;
}

} // namespace

void UpdateHistory(History& history, const MeasurementFrame& frame, std::uint16_t upper,
                   std::uint16_t lower, std::int64_t time) {
    Append(history.RgbHistory, frame.red, frame.green, frame.blue);
    Append(history.IntHistory, frame.intensity, upper, lower);
    // One time stands for three values, so Times[i] belongs to elements 3i to 3i + 2.
    std::shift_left(history.Times.begin(), history.Times.end(), 1);
    history.Times.back() = time;
}

TeachIntensity RowIntensity(std::span<const std::uint16_t> valueWords,
                            std::uint16_t calculationMode) {
    if (config::CalculationMode::Is3D(calculationMode)) {
        return {valueWords[config::TeachWord::Int3D], valueWords[config::TeachWord::Tol3D]};
    }
    return {valueWords[config::TeachWord::Int2D], valueWords[config::TeachWord::Ito2D]};
}

} // namespace measure
