// Defaults of the simulator itself; the sensor's fixed facts (baud table,
// factor limits, access value) are in sensor/sensor_facts.h.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr std::uint16_t kDefaultTcpPort = 10001;
inline constexpr std::uint32_t kDefaultSeed = 20240611;
inline constexpr double kDefaultTriggerRateHz = 10.0;
inline constexpr int kDefaultDripMs = 50;

// Target value of every channel after the sensor's own white calibration.
inline constexpr std::uint16_t kSelfCalibrationSetValue = 2000;

inline constexpr const char* kDefaultFirmware = "KALVORO3 SIM V4.0 (simulated RGB colour sensor)";

} // namespace sim
