/*
 * Keeps a recording interval at or above the minimum and splits the length of a series into units.
 */
#include "record/record_time.h"

#include <algorithm>

namespace record {

double RecordInterval(double requested) {
    return std::max(requested, kMinimumInterval);
}

RecordTime ComputeRecordTime(double interval, std::uint16_t values) {
    double total = interval * values;
    RecordTime time;
    // The cast drops the fraction: 90061.5 s give 1 day and leave 3661.5 s.
    time.days = static_cast<int>(total / 86400);
    total -= time.days * 86400.0;
    time.hours = static_cast<int>(total / 3600);
    total -= time.hours * 3600.0;
    time.minutes = static_cast<int>(total / 60);
    total -= time.minutes * 60.0;
    time.seconds = total;
    return time;
}

} // namespace record
