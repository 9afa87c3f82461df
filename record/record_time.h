// The interval of the counted and continuous recordings and the duration of
// a counted series.
#pragma once

#include <cstdint>

namespace record {

// The shortest pause between the starts of two recording cycles, seconds.
inline constexpr double kMinimumInterval = 0.25;

// The interval raised to the minimum.
double RecordInterval(double requested);

struct RecordTime {
    int days = 0;
    int hours = 0;
    int minutes = 0;
    double seconds = 0.0;
};

// interval x number of values split into whole days, hours and minutes and
// the seconds that remain.
RecordTime ComputeRecordTime(double interval, std::uint16_t values);

} // namespace record
