// Fixed facts of the sensor that the program and the simulator both rely on:
// the baud-rate table, the calibration factors' fixed-point scale and limits,
// the offset limit and the access value of the hardware-information order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sensor {

// Baud-rate indexes 0..4 stand for 9600..115200; the sensor (and the port)
// runs at 115200 for any other index.
inline constexpr int kMinBaudIndex = 0;
inline constexpr int kMaxBaudIndex = 4;
inline constexpr int kDefaultBaudIndex = 4;
inline constexpr std::array<std::int32_t, 5> kBaudRates{9600, 19200, 38400, 57600, 115200};

constexpr bool IsBaudIndex(int index) {
    return index >= kMinBaudIndex && index <= kMaxBaudIndex;
}

constexpr std::int32_t BaudRateOfIndex(int index) {
    return IsBaudIndex(index) ? kBaudRates[static_cast<std::size_t>(index)]
                              : kBaudRates[kDefaultBaudIndex];
}

// Calibration factors are fixed point: CALIBRATED = RAW x CF / 1024, so a
// factor of 1024 is a gain of one.
inline constexpr std::uint16_t kFactorScale = 1024;
inline constexpr std::uint16_t kDefaultFactor = kFactorScale;
inline constexpr std::uint16_t kMaxFactor = 4096;
inline constexpr std::uint16_t kMaxOffset = 500;

// The highest value of a colour signal (RED, GREEN, BLUE, raw or
// calibrated) and of a coordinate (X, Y, INT; s, i, M): 12 bits.
inline constexpr std::uint16_t kFullScale = 4095;

// The colour signals RED, GREEN and BLUE, raw and calibrated, span 0 to 4096:
// the fixed range of the RGB chart and the full scale of the calibration bars.
inline constexpr std::uint16_t kSignalFullScale = 4096;

// Argument the sensor expects with order 194 before it releases its hardware
// block (an installation may set another one).
inline constexpr std::uint16_t kDefaultAccessValue = 0x4B33;

} // namespace sensor
