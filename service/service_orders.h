// The sensor's calibration and service orders, each one exchange: factors
// and offsets (101, 102), offset detection (100), self-calibration (103),
// the cycle counters (105) and the hardware record (194). Every routine
// returns 1 or -1; a failure has been reported through ReportLinkError.
#pragma once

#include "service/calibration.h"

#include <array>
#include <cstdint>

namespace com232 {
class Com232;
}

namespace service {

// Arguments of order 101.
inline constexpr std::uint16_t kFactorsArgument = 0;
inline constexpr std::uint16_t kOffsetsArgument = 1;

// Order 101: three words to the sensor's EEPROM. A reply argument above 0 is
// the count of values the sensor set to their defaults: reported as a
// plausibility notice, and the routine gives -1.
int SendCalibrationTriple(com232::Com232& link, std::uint16_t argument, const Triple& values);

// Reply of order 102.
struct CalibrationWords {
    Triple factors{};
    Triple offsets{};
};
int GetCalibration(com232::Com232& link, CalibrationWords& words);

// Order 100 with argument 1: the sensor measures its offsets (receiver covered).
int DetectOffsets(com232::Com232& link);

// Reply of order 103.
struct SelfCalibrationWords {
    Triple factors{};
    std::uint16_t setValue = 0;
    std::uint16_t maxDelta = 0;
};
// LinkOk := 1, order 103; 1 only when the exchange worked and LinkOk is still 1.
int SelfCalibrate(com232::Com232& link, SelfCalibrationWords& words);

// Order 105: two signed 32-bit counts, A then B.
struct CycleCounters {
    std::int32_t a = 0;
    std::int32_t b = 0;
};
int ReadCycleCounters(com232::Com232& link, CycleCounters& counters);

inline constexpr std::size_t kHardwareWords = 256;
using HardwareRecord = std::array<std::uint16_t, kHardwareWords>;
// Order 194 with the access value. The record is the reply's words; a reply
// shorter than 512 bytes leaves zeros in the words it did not carry (not the
// previous frame's words that FrameWords still holds).
int ReadHardwareRecord(com232::Com232& link, std::uint16_t accessValue, HardwareRecord& record);

} // namespace service
