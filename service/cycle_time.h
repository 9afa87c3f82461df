// Cycle time and scan frequency from the sensor's two cycle counters, with
// the number of decimals each display shows.
#pragma once

#include "service/service_orders.h"

#include <QString>

namespace service {

struct CycleTime {
    double cycleTimeMs = 0;     // 100 x A / B
    double scanFrequencyHz = 0; // 1000 / cycle time when above 0
    int cycleDecimals = 2;
    int scanDecimals = 0;
    // B was 0 or a count was negative: the counters give no cycle time, and
    // the displays show 0 as after a failed read.
    bool countsInvalid = false;

    QString cycleTimeText() const { return QString::number(cycleTimeMs, 'f', cycleDecimals); }
    QString scanFrequencyText() const {
        return QString::number(scanFrequencyHz, 'f', scanDecimals);
    }
};

// What the displays show after a failed read: 0 with 2 and 0 decimals.
CycleTime NoCycleTime();
CycleTime CycleTimeFromCounts(const CycleCounters& counters);

// The two display precisions for a cycle time c: up to 1 ms 2 and 0, up to
// 1000 ms 1 and 3, up to 10000 ms 0 and 3, above 0 and 6.
void DisplayPrecision(double cycleTimeMs, int& cycleDecimals, int& scanDecimals);

} // namespace service
