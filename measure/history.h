// History buffers of the strip charts: the last 100 (RED, GREEN, BLUE) and
// (INT, upper band, lower band) triples, oldest first, and the intensity band
// of the teach row selected on the teach page.
#pragma once

#include "measure/measurement_frame.h"
#include "sensor/sensor_facts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace measure {

inline constexpr std::size_t kHistoryLength = 300; // 100 triples
inline constexpr std::size_t kHistorySamples = kHistoryLength / 3;
inline constexpr std::uint16_t kHistoryBandMax = sensor::kFullScale;

// Both buffers are zero until the first frame; the newest triple sits at
// elements 297..299. Times holds the time of each triple's frame as the
// recorded series counts it (wall-clock seconds since 1970 counted as UTC),
// newest last, 0 before the first frame.
struct History {
    std::array<double, kHistoryLength> RgbHistory{};
    std::array<double, kHistoryLength> IntHistory{};
    std::array<std::int64_t, kHistorySamples> Times{};
};

struct Band {
    std::uint16_t upper = 0;
    std::uint16_t lower = 0;
    friend bool operator==(const Band&, const Band&) = default;
};

// upper = teachInt + tolerance cut to 4095, lower = teachInt - tolerance
// raised to 0; computed without 16-bit wrap-around.
Band IntensityBand(std::uint16_t teachInt, std::uint16_t tolerance);

// Shifts both buffers three places towards index 0 and puts (RED, GREEN,
// BLUE) and (INT M, upper, lower) at elements 297..299, and the frame's
// time last in Times.
void UpdateHistory(History& history, const MeasurementFrame& frame, std::uint16_t upper,
                   std::uint16_t lower, std::int64_t time = 0);

struct TeachIntensity {
    std::uint16_t intensity = 0;
    std::uint16_t tolerance = 0;
    friend bool operator==(const TeachIntensity&, const TeachIntensity&) = default;
};

// The intensity and its tolerance in a teach row's value words 0..4 (at
// least five words): words 3 and 4 in the 2D calculation modes (grid
// columns 4 and 5), words 2 and 3 in the 3D modes 2 and 3 (columns 3 and 4).
TeachIntensity RowIntensity(std::span<const std::uint16_t> valueWords,
                            std::uint16_t calculationMode);

} // namespace measure
