/*
 * Converts the sensor's two cycle counters into a cycle time and a scan frequency, and chooses the
 * decimals for both displays by the length of the cycle.
 */
#include "service/cycle_time.h"

namespace service {

void DisplayPrecision(double c, int& cycleDecimals, int& scanDecimals) {
    if (c <= 1) {
        cycleDecimals = 2;
        scanDecimals = 0;
    } else if (c <= 1000) {
        cycleDecimals = 1;
        scanDecimals = 3;
    } else if (c <= 10000) {
        cycleDecimals = 0;
        scanDecimals = 3;
    } else {
        cycleDecimals = 0;
        scanDecimals = 6;
    }
}

CycleTime NoCycleTime() {
    CycleTime reading;
    DisplayPrecision(0, reading.cycleDecimals, reading.scanDecimals);
    return reading;
}

CycleTime CycleTimeFromCounts(const CycleCounters& counters) {
    // B is the divisor and must be positive; A may be 0.
    if (counters.b <= 0 || counters.a < 0) {
        CycleTime reading = NoCycleTime();
        reading.countsInvalid = true;
        return reading;
    }
    CycleTime reading;
    // A = 50 and B = 1000 give 5 ms and 200 Hz, shown as 5.0 and 200.000.
    reading.cycleTimeMs = static_cast<double>(counters.a) / (0.01 * counters.b);
    // A count A of 0 gives a time of 0, for which the frequency is set to 0 instead of dividing.
    reading.scanFrequencyHz = reading.cycleTimeMs > 0 ? 1000.0 / reading.cycleTimeMs : 0.0;
    DisplayPrecision(reading.cycleTimeMs, reading.cycleDecimals, reading.scanDecimals);
    return reading;
}

} // namespace service
