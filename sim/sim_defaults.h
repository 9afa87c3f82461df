// Defaults of the simulated sensor that other programs may share (the access
// value of the hardware-information order in particular).
#pragma once

#include <cstdint>

namespace sim {

// Argument the sensor expects with order 194 before it releases its hardware block.
inline constexpr std::uint16_t kDefaultAccessValue = 0x4B33;

inline constexpr std::uint16_t kDefaultTcpPort = 10001;
inline constexpr std::uint32_t kDefaultSeed = 20240611;
inline constexpr double kDefaultTriggerRateHz = 10.0;
inline constexpr int kDefaultDripMs = 50;
inline constexpr int kDefaultBaudIndex = 4;

// Calibration factors are fixed point with this scale: 1024 means a gain of 1.0.
inline constexpr std::uint16_t kFactorScale = 1024;
inline constexpr std::uint16_t kDefaultFactor = kFactorScale;
inline constexpr std::uint16_t kMaxFactor = 4096;
inline constexpr std::uint16_t kMaxOffset = 500;

// Target value of every channel after the sensor's own white calibration.
inline constexpr std::uint16_t kSelfCalibrationSetValue = 2000;

inline constexpr const char* kDefaultFirmware = "KALVORO3 SIM V4.0 (simulated RGB colour sensor)";

// Baud rate of a baud-rate index; any index outside 0..4 gives 115200.
constexpr int BaudRateOfIndex(int index) {
    switch (index) {
    case 0:
        return 9600;
    case 1:
        return 19200;
    case 2:
        return 38400;
    case 3:
        return 57600;
    default:
        return 115200;
    }
}

} // namespace sim
